#pragma once

// Puts a folder's pending build in place (pending -> current -> previous)
// and, when a build just put in place fails, puts the previous one back.
// It needs only the files, the clock for patient retries, the folder lock
// and the dialogs that report a failure, so it stands on its own.
//
// Every step leaves a folder a later start can use: a launcher killed
// between two renames leaves the pending build or the previous one beside
// an empty current name, and the next start puts it in place.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/BuildTrial.h"
#include "launcher/SwapFailure.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Locks.h"

namespace duviradi {

// Whether the launcher goes on to start a build after a swap.
enum class SwapStatus {
  kGoOn,  // the pending build is in place, there was none, or the user chose the build in place
  kStop,  // the user chose Stop, or a failure left nothing to start (end with status 1)
};

// What one swap of a folder came to.
struct SwapOutcome {
  SwapStatus status = SwapStatus::kGoOn;
  // A pending build was put in place: by this launcher, or by another one
  // while this one waited for the folder.
  bool put_in_place = false;
  // The build now in place, when the system can tell one file from another.
  std::optional<std::string> build = std::nullopt;
};

// What became of a build that failed at once.
enum class Fallback {
  kStartCurrent,       // the previous build is back (by this launcher or another): start it
  kNothingToGoBackTo,  // no previous build: the failure stands as it is
  kStop,               // the user chose Stop, or a failure was reported: end with status 1
};

class PendingSwap {
 public:
  using DebugLine = std::function<void(std::string_view line)>;

  PendingSwap(FileSystem& files, Clock& clock, Locks& locks, Dialogs& dialogs, DebugLine debug_line = {})
      : files_(files),
        clock_(clock),
        locks_(locks),
        dialogs_(dialogs),
        debug_line_(std::move(debug_line)),
        trial_(files, clock, debug_line_) {}

  // A build it puts in place is on trial (BuildTrial) before it is first started.
  SwapOutcome Run(const std::string& directory);
  // `failed_build` is the build on trial that failed, `stops_seen` the Stop
  // answers its record held when it failed. Under the folder's lock, so that
  // questions about one folder come one at a time: when another launcher
  // has already put a different build in place, that one is started
  // without asking; when another launcher's question about this build was
  // answered Stop meanwhile, this one stops too; otherwise the user is
  // asked whether to put the previous build back.
  Fallback OfferPreviousBuild(const std::string& directory, const std::string& what_happened,
                              const std::optional<std::string>& failed_build, int stops_seen);
  BuildTrial& Trial() { return trial_; }

 private:
  std::unique_ptr<HeldLock> LockFolder(const std::string& directory);
  // A debug line, its values put in the format's places.
  void Say(std::string_view format, std::initializer_list<std::string_view> values);
  SwapStatus ReportSwapFailure(const std::string& message);
  // With no current build but a previous one (a launcher killed between the
  // renames of a swap's way back or of "Start previous"), the previous build
  // goes back under the current name. kGoOn also when there is nothing to do.
  SwapStatus PutPreviousBack(const std::string& directory);
  // One try at the folder's pending build; `failure` set when a step failed.
  SwapOutcome PutPendingInPlace(const std::string& directory, std::optional<SwapFailure>& failure);
  // Moves `incoming` to `current`, keeping what was there as `kept` (an
  // earlier `kept` deleted first, or moved aside while a program runs from
  // it). Each step waits out a file held for a moment; a failure comes back
  // with what was in place put back under `current`, or, when even that
  // fails, naming `working`, where the build that works now is.
  std::optional<SwapFailure> MoveIntoPlace(const std::string& incoming, const std::string& current,
                                           const std::string& kept, bool kept_may_be_running,
                                           const std::string& working);
  // Renames a pending file that is not a whole program out of the way and
  // tells the user (kSetAside); kHeld when another program keeps it from
  // being read even after waiting, `read` saying why.
  enum class PendingBuild { kProgram, kSetAside, kHeld };
  PendingBuild CheckPendingBuild(const std::string& pending, FileResult& read);

  FileSystem& files_;
  Clock& clock_;
  Locks& locks_;
  Dialogs& dialogs_;
  DebugLine debug_line_;
  BuildTrial trial_;
};

}  // namespace duviradi
