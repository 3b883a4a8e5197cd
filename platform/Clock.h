#pragma once

#include <cstdint>

namespace duviradi {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started; wraps after about 49.7 days.
  virtual std::uint32_t TickCount() = 0;
  // Lets the time pass; the launcher's windows keep answering meanwhile.
  virtual void Pause(std::uint32_t milliseconds) = 0;
};

}  // namespace duviradi
