#pragma once

#include "platform/Locks.h"

namespace duviradi::win32 {

// Named mutexes of the user's session ("Local\..." names).
class Win32Locks : public Locks {
 public:
  std::unique_ptr<HeldLock> Acquire(const std::string& name) override;
};

}  // namespace duviradi::win32
