#pragma once

// One folder the IDE is started from: its three names (IdeExecutables),
// the lock that lets one launcher at a time change them, the moves between
// the names (BuildMoves.cpp), the record of a build on trial there
// (BuildTrial), and what this launcher itself put in place that no run has
// proven yet. The folder's files are reached only through these.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DebugLine.h"
#include "launcher/BuildTrial.h"
#include "launcher/FolderLockText.h"
#include "launcher/IdeExecutables.h"
#include "launcher/PatientFiles.h"
#include "launcher/SwapFailure.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Locks.h"

namespace duviradi {

class BuildFolder {
 public:
  // `directory` ends with a backslash. `me`: this launcher, as the folder's
  // lock file tells it to others (what it is doing comes with each lock).
  BuildFolder(std::string directory, FileSystem& files, Clock& clock, Locks& locks, Dialogs& dialogs, LockHolder me,
              DebugLine debug_line = {});
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;

  const IdeExecutables& Executables() const { return executables_; }

  // What the folder holds now, as the system has it: a file (not a folder)
  // under `path`; a folder there; a file's identity (nothing when it is
  // missing or the system can't tell); the programs that hold files open.
  bool Has(const std::string& path) { return files_.FileExists(path); }
  bool HasFolder(const std::string& path) { return files_.DirectoryExists(path); }
  std::optional<std::string> IdentityOf(const std::string& path) { return files_.FileIdentity(path); }
  std::vector<FileHolder> HoldersOf(const std::vector<std::string>& paths) { return files_.HoldersOf(paths); }

  // The moves. Each step waits out a file held for a moment (PatientFiles).
  // A failed move comes back with what was in place put back under the
  // current name, or, when even that fails, naming the previous name, where
  // the build that works now is.
  //
  // The pending build in place; the one that was there kept as the previous
  // build (an earlier previous build deleted first, or moved aside while a
  // program still runs from it).
  std::optional<SwapFailure> MovePendingIntoPlace();
  // The previous build back in place; the one that failed kept beside it as
  // "<current>.failed", an earlier such file deleted first.
  std::optional<SwapFailure> MovePreviousBack();
  // The previous build back under the current name, where a step cut short
  // left none there.
  FileResult PutPreviousBack() { return patient_.Rename(executables_.previous, executables_.current); }
  // Up to `max_bytes` from the start of the pending build.
  FileResult ReadPendingHead(std::size_t max_bytes, FileHead& head) {
    return patient_.ReadHead(executables_.pending, max_bytes, head);
  }
  // The pending build renamed to `aside`, an earlier file there deleted first.
  FileResult SetPendingAside(const std::string& aside);
  // Copies of the previous build moved aside while programs ran from them,
  // deleted once nothing runs from them.
  void RemovePreviousMovedAside() { patient_.RemoveMovedAside(executables_.previous); }

  // The record of the build on trial here (BuildTrial).
  void BeginTrial(const std::string& build) { trial_.Begin(build); }
  std::optional<TrialRecord> ReadTrial() { return trial_.Read(); }
  void NoteStop() { trial_.NoteStop(); }
  void EndTrial() { trial_.End(); }

  // Two launchers started together (Explorer opening several files), two
  // users of one terminal server, two machines on one share would otherwise
  // move the same files at once. A wait beyond a few seconds is told, with
  // who holds the folder and what it is `doing`; Stop throws WaitStopped.
  // Nothing when the system can make no lock: the launcher goes on as one
  // alone would.
  std::unique_ptr<FolderLock> Lock(std::string_view doing);
  // Where the folder's debug lines go.
  const DebugLine& Log() const { return debug_line_; }

  // This launcher put `build` in place (its identity, when the system can
  // tell one): a build that asks for a restart and then fails is still new.
  void PutInPlaceHere(std::optional<std::string> build) { put_in_place_here_ = PutInPlace{std::move(build)}; }

  // Whether the build in place is on trial, which build that is, and the
  // Stop answers its record holds. This launcher's own swap knows its build
  // best; the folder's record tells every other launcher.
  struct TrialNow {
    bool on_trial = false;
    std::optional<std::string> build;
    int stops = 0;
  };
  // A run of the build in place failed early: whether it is on trial. From
  // here on the folder's record, not this launcher, speaks for the build
  // this launcher put in place (the question about it may be answered by
  // another launcher).
  TrialNow TakeTrial();
  // A run of the build lasted: whoever ran it, it is proven.
  void RunLasted();
  // Before a run of the build in place: while another launcher's question
  // about it stands (it failed there), waits for the answer rather than
  // run it again, which would bring Windows' error window once more. False:
  // that answer was Stop, which serves this launcher too.
  bool AwaitQuestionAboutBuildInPlace();

 private:
  enum class KeptFile { kMayBeRunning, kNotRunning };
  // Moves `incoming` to the current name, keeping what was there as `kept`.
  std::optional<SwapFailure> MoveIntoPlace(const std::string& incoming, const std::string& kept, KeptFile kept_file);

  const std::string directory_;
  const IdeExecutables executables_;
  FileSystem& files_;
  PatientFiles patient_;
  Locks& locks_;
  Dialogs& dialogs_;
  const LockHolder me_;
  DebugLine debug_line_;
  BuildTrial trial_;
  // A build this launcher put in place that no run has proven yet.
  struct PutInPlace {
    std::optional<std::string> build;  // its identity, when the system can tell one
  };
  std::optional<PutInPlace> put_in_place_here_;
};

}  // namespace duviradi
