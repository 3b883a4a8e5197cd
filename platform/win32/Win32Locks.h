#pragma once

#include "platform/Locks.h"
#include "platform/win32/CallbackFailures.h"

namespace duviradi::win32 {

// Named mutexes of the user's session ("Local\..." names).
class Win32Locks : public Locks {
 public:
  explicit Win32Locks(CallbackFailures& failures) : failures_(failures) {}
  std::unique_ptr<HeldLock> Acquire(const std::string& name) override;

 private:
  CallbackFailures& failures_;
};

}  // namespace duviradi::win32
