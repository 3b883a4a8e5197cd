#pragma once

// Puts a folder's pending build in place (pending -> current -> previous)
// and, when a build just put in place fails, puts the previous one back.
// It needs only the files, the clock for patient retries, the folder lock
// and the dialogs that report a failure, so it stands on its own.

#include <string>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Locks.h"

namespace duviradi {

class PendingSwap {
 public:
  PendingSwap(FileSystem& files, Clock& clock, Locks& locks, Dialogs& dialogs)
      : files_(files), clock_(clock), locks_(locks), dialogs_(dialogs) {}

  // kOk to go on, kAbort after a failure it reported.
  ModalResult Run(const std::string& directory);
  // Whether the last Run put a pending build in place.
  bool PutInPlace() const { return put_in_place_; }
  // Asks whether to put the previous build back and does so; kOk to start
  // it, anything else to stop.
  ModalResult OfferPreviousBuild(const std::string& directory, const std::string& what_happened);

 private:
  ModalResult ReportSwapFailure(const std::string& message);
  // Moves `incoming` to `current`, keeping what was there as `kept` (an
  // earlier `kept` deleted first, or moved aside while a program runs from
  // it). Each step waits out a file held for a moment; a failure is reported
  // with the working build put back under `current`.
  ModalResult MoveIntoPlace(const std::string& incoming, const std::string& current, const std::string& kept,
                            bool kept_may_be_running);
  // Renames a pending file that is not a whole program out of the way and
  // tells the user (kSetAside); kHeld when another program keeps it from
  // being read even after waiting, `read` saying why.
  enum class PendingBuild { kProgram, kSetAside, kHeld };
  PendingBuild CheckPendingBuild(const std::string& pending, FileResult& read);

  FileSystem& files_;
  Clock& clock_;
  Locks& locks_;
  Dialogs& dialogs_;
  bool put_in_place_ = false;
};

}  // namespace duviradi
