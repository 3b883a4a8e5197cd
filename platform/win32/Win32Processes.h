#pragma once

#include "platform/Processes.h"

namespace duviradi::win32 {

// Waits process window messages, so the launcher's windows answer while
// the IDE runs.
class Win32Processes : public Processes {
 public:
  std::unique_ptr<RunningProcess> Start(const std::string& command_line) override;
  void WaitForProcessExit(std::int32_t process_id) override;
};

}  // namespace duviradi::win32
