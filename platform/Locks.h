#pragma once

#include <memory>
#include <string>

namespace duviradi {

// Held until destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

// Locks that every launcher of the user's session sees by name.
class Locks {
 public:
  virtual ~Locks() = default;
  // Waits until the lock is free (windows keep answering meanwhile) and takes
  // it. A lock whose holder ended without releasing it counts as taken.
  // Nothing when the system can't make the lock: the caller goes on without.
  virtual std::unique_ptr<HeldLock> Acquire(const std::string& name) = 0;
};

}  // namespace duviradi
