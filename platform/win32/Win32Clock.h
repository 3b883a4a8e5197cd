#pragma once

#include "platform/Clock.h"
#include "platform/win32/CallbackFailures.h"

namespace duviradi::win32 {

class Win32Clock : public Clock {
 public:
  explicit Win32Clock(CallbackFailures& failures) : failures_(failures) {}
  std::uint32_t TickCount() override;
  // Processes window messages while the time passes.
  void Pause(std::uint32_t milliseconds) override;

 private:
  CallbackFailures& failures_;
};

}  // namespace duviradi::win32
