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

#include "launcher/BuildTrial.h"
#include "launcher/IdeExecutables.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Locks.h"

namespace duviradi {

class BuildFolder {
 public:
  using DebugLine = std::function<void(std::string_view line)>;

  // `directory` ends with a backslash.
  BuildFolder(std::string directory, FileSystem& files, Clock& clock, Locks& locks, DebugLine debug_line = {});
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;

  const std::string& Directory() const { return directory_; }
  const IdeExecutables& Builds() const { return builds_; }
  FileSystem& Files() { return files_; }
  Clock& Time() { return clock_; }
  BuildTrial& Trial() { return trial_; }

  // Two launchers started together (Explorer opening several files) would
  // otherwise both move the same files.
  std::unique_ptr<HeldLock> Lock();
  // A debug line, its values put in the format's places.
  void Say(std::string_view format, std::initializer_list<std::string_view> values) const;

  // This launcher put `build` in place (its identity, when the system can
  // tell one): a build that asks for a restart and then fails is still new.
  void PutInPlaceHere(std::optional<std::string> build) { put_in_place_here_ = std::move(build); }

  // Whether the build in place is on trial, which build that is, and the
  // Stop answers its record holds. This launcher's own swap knows its build
  // best; the folder's record tells every other launcher.
  struct TrialNow {
    bool on_trial = false;
    std::optional<std::string> build;
    int stops = 0;
  };
  TrialNow CurrentTrial();
  // The question about the build on trial is taken over by the folder's
  // record from here on.
  void ForgetPutInPlaceHere() { put_in_place_here_.reset(); }
  // A run of the build lasted: whoever ran it, it is proven.
  void RunLasted();

 private:
  const std::string directory_;
  const IdeExecutables builds_;
  FileSystem& files_;
  Clock& clock_;
  Locks& locks_;
  DebugLine debug_line_;
  BuildTrial trial_;
  // Outer: whether this launcher put a build in place; inner: its identity.
  std::optional<std::optional<std::string>> put_in_place_here_;
};

}  // namespace duviradi
