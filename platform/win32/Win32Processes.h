#pragma once

#include "platform/Platform.h"

namespace duviradi::win32 {

class Win32Processes : public Processes {
 public:
  std::unique_ptr<RunningProcess> Start(const std::string& command_line) override;
  void WaitForProcessExit(std::int32_t process_id) override;
  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t milliseconds) override;
};

}  // namespace duviradi::win32
