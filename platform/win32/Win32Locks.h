#pragma once

#include "platform/Locks.h"
#include "platform/win32/CallbackFailures.h"

namespace duviradi::win32 {

// A named mutex of the user's session ("Local\..." names) and a byte-range
// lock on a file in the folder, which other sessions and machines see.
class Win32Locks : public Locks {
 public:
  explicit Win32Locks(CallbackFailures& failures) : failures_(failures) {}
  std::unique_ptr<FolderLock> Open(const std::string& name, const std::string& file,
                                   const std::string& about_me) override;

 private:
  CallbackFailures& failures_;
};

}  // namespace duviradi::win32
