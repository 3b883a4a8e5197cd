#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Text.h"
#include "launcher/LauncherWiring.h"
#include "launcher/PendingSwap.h"
#include "splash/Splash.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi::testkit {

inline const std::string kLauncherExe = "C:\\Tools\\Launcher\\startduviradi.exe";
inline const std::string kDefaultExe = "C:\\Tools\\Launcher\\app/duviradi.exe";
inline const std::string kCustomExe = "C:\\Users\\U\\AppData\\Local\\corvane\\bin\\app/duviradi.exe";
// The pending and previous names beside each of them.
inline const std::string kDefaultPending = "C:\\Tools\\Launcher\\app/duviradi.new.exe";
inline const std::string kDefaultPrevious = "C:\\Tools\\Launcher\\app/duviradi.old.exe";
inline const std::string kDefaultTrial = "C:\\Tools\\Launcher\\app/duviradi.trial";
inline const std::string kCustomPending = "C:\\Users\\U\\AppData\\Local\\corvane\\bin\\app/duviradi.new.exe";
inline const std::string kCustomPrevious = "C:\\Users\\U\\AppData\\Local\\corvane\\bin\\app/duviradi.old.exe";

// A folder for the swap tests, with its three executables.
inline const std::string kDir = "C:\\T\\";
inline const std::string kPending = "C:\\T\\app/duviradi.new.exe";
inline const std::string kCurrent = "C:\\T\\app/duviradi.exe";
inline const std::string kPrevious = "C:\\T\\app/duviradi.old.exe";
inline const std::string kTrial = "C:\\T\\app/duviradi.trial";

// The folder's trial record as it stands when it names the build at `path`.
inline std::string RecordNaming(FakeFileSystem& files, const std::string& path) {
  return files.FileIdentity(path).value_or("(no identity)") + "\r\n";
}

// A launcher wired to the fakes as the program entry wires the real one
// (LauncherWiring), built on first use so that a test first sets up the
// platform: its command line, files and answers. Debug lines without a log
// file land in `standard_output`, which the real program does not have.
struct LauncherRig {
  LauncherRig() { RegisterSplashResources(); }
  // A second launcher of the same folders: files and named locks shared.
  LauncherRig(FakeFileSystem& files, FakeLocks& locks) : fake(files, locks) { RegisterSplashResources(); }
  // Whatever happened, a launcher leaves no window behind.
  ~LauncherRig() { EXPECT_EQ(fake.windows.live_windows, 0); }
  LauncherRig(const LauncherRig&) = delete;
  LauncherRig& operator=(const LauncherRig&) = delete;

  // The launcher's command line after its own path.
  void SetArguments(const std::string& text) {
    fake.environment.command_line = kLauncherExe + (text.empty() ? "" : " " + text);
  }
  // Started without a splash, its debug lines going to C:\log.txt.
  void LogToFile() {
    SetArguments("--nsc --debug-log=C:\\log.txt");
    fake.files.AddDirectory("C:\\");
  }

  LauncherWiring& Wiring() {
    if (!wiring_) {
      wiring_ = std::make_unique<LauncherWiring>(fake.platform,
                                                 [this](const std::string& line) { standard_output.push_back(line); });
    }
    return *wiring_;
  }
  PrimaryConfig& Config() { return Wiring().Config(); }

  // The command line read, then one run of the launcher, as the program
  // entry does them.
  int StartAndRun() {
    const LauncherRequest request = Wiring().ReadRequest();
    return Wiring().MakeManager().Run(request);
  }
  // The swap of one folder as a launcher's start does it, its debug lines
  // in `standard_output`.
  SwapStatus Swap(const std::string& directory) {
    BuildFolder folder(directory, fake.files, fake.clock, fake.locks, fake.dialogs, {"PC", "U", "4242", {}},
                       [this](std::string_view line) { standard_output.emplace_back(line); });
    return SwapPendingBuild(folder, fake.dialogs).status;
  }

  // Every run of the IDE lasts `lifetime_ms` from its start, the
  // launcher's own 2 s pause after the start included.
  void RunsLast(std::uint32_t lifetime_ms) {
    const std::uint32_t waited = lifetime_ms > kStartPauseMs ? lifetime_ms - kStartPauseMs : 0;
    fake.processes.on_wait = [this, waited] { fake.clock.ticks += waited; };
  }

  std::vector<std::string> StartedCommandLines() const {
    std::vector<std::string> lines;
    for (const auto& run : fake.processes.runs) lines.push_back(run.command_line);
    return lines;
  }

  FakePlatform fake;
  std::vector<std::string> standard_output;

 private:
  std::unique_ptr<LauncherWiring> wiring_;
};

class LauncherTest : public ::testing::Test, protected LauncherRig {};

// Launchers of one test on threads of their own, meeting: each notes what
// it reached and waits until what it needs has been reached.
class Rendezvous {
 public:
  template <class Change>
  void Note(Change change) {
    const std::lock_guard<std::mutex> lock(mutex_);
    change();
    changed_.notify_all();
  }
  template <class Reached>
  void WaitUntil(Reached reached) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, reached);
  }
  // Notes the change, then waits, without letting go in between.
  template <class Change, class Reached>
  void NoteAndWaitUntil(Change change, Reached reached) {
    std::unique_lock<std::mutex> lock(mutex_);
    change();
    changed_.notify_all();
    changed_.wait(lock, reached);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Thrown from inside a seam's call: the launcher stops where it stands, as
// when it is killed; its steps after that one never happen.
struct Killed {};

// Runs the rig's launcher on its files; `kill_before` (when set) kills it
// before that call of the file seam. How many calls it made, in all.
inline std::size_t RunKilledBefore(LauncherRig& rig, std::optional<std::size_t> kill_before) {
  FakeFileSystem& files = rig.fake.files;
  std::size_t calls = 0;
  files.before_call = [&](const std::string&, const std::string&) {
    if (kill_before && calls == *kill_before) throw Killed{};
    ++calls;
  };
  try {
    rig.StartAndRun();
  } catch (const Killed&) {
  }
  files.before_call = nullptr;
  return calls;
}

}  // namespace duviradi::testkit
