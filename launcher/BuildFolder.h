#pragma once

// One folder the IDE is started from: its three names (IdeExecutables),
// the lock that lets one launcher at a time change them, the record of a
// build on trial there (BuildTrial), and what this launcher itself put in
// place that no run has proven yet.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/DebugLine.h"
#include "launcher/BuildTrial.h"
#include "launcher/FolderLockText.h"
#include "launcher/IdeExecutables.h"
#include "launcher/PatientFiles.h"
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
  // The folder's files as the system has them: existence, identities, holders.
  FileSystem& Files() { return files_; }
  // The steps that change them, each waiting out what passes (PatientFiles).
  PatientFiles& Patiently() { return patient_; }
  BuildTrial& Trial() { return trial_; }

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

 private:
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
