#pragma once

#include "platform/Processes.h"
#include "platform/win32/CallbackFailures.h"

namespace duviradi::win32 {

// Waits process window messages, so the launcher's windows answer while
// the IDE runs.
class Win32Processes : public Processes {
 public:
  explicit Win32Processes(CallbackFailures& failures) : failures_(failures) {}
  StartResult Start(const std::string& program, const std::string& command_line) override;
  EarlierProcess OpenEarlierProcess(std::int32_t process_id) override;
  std::int32_t OwnProcessId() override;

 private:
  CallbackFailures& failures_;
};

}  // namespace duviradi::win32
