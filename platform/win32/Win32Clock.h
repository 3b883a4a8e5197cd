#pragma once

#include "platform/Clock.h"

namespace duviradi::win32 {

class Win32Clock : public Clock {
 public:
  std::uint32_t TickCount() override;
  // Processes window messages while the time passes.
  void Pause(std::uint32_t milliseconds) override;
};

}  // namespace duviradi::win32
