#pragma once

// The launcher object and the wrapper around one run of the IDE.
//
// The IDE asks to be started again by ending with exit status 99. Before
// every start a build waiting as app/duviradi.new.exe replaces
// app/duviradi.exe, which becomes app/duviradi.old.exe.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cmdline/DebugOutput.h"
#include "cmdline/LauncherOptions.h"
#include "config/PrimaryConfig.h"
#include "launcher/BuildFolder.h"
#include "platform/LauncherPath.h"
#include "platform/Platform.h"
#include "splash/Splash.h"

namespace duviradi {

inline constexpr std::uint32_t kRestartExitStatus = 99;
// An IDE that asks this many times in a row for a restart, each time sooner
// than kQuickRestartMs after its start, is stuck in a loop: the user decides.
inline constexpr int kQuickRestartLimit = 5;
static_assert(kQuickRestartLimit < 10, "the restart question writes the limit as one digit");
inline constexpr std::uint32_t kQuickRestartMs = 10000;
// The IDE gets this long to load before the splash goes.
inline constexpr std::uint32_t kStartPauseMs = 2000;
// The pause that the "-r" option asks for before the first start.
inline constexpr std::uint32_t kPauseOptionMs = 2500;
// A build just put in place that ends this soon with a Windows error status
// (an access violation, a missing DLL, a bad image: 0xC0000000 and above)
// is broken; lower statuses are the IDE's own answers.
inline constexpr std::uint32_t kFreshBuildFailureMs = 10000;
inline constexpr std::uint32_t kWindowsErrorStatus = 0xC0000000u;

// How one run of the IDE went.
struct RunOutcome {
  std::optional<StartFailure> start_failure;  // nothing: it started
  std::optional<std::uint32_t> exit_status;   // nothing: not started, or the wait failed
  std::uint32_t lifetime_ms = 0;              // from the start to the end of the wait
  bool RestartRequested() const { return exit_status == kRestartExitStatus; }
};

class TCorvaneProcess {
 public:
  // `command_line` is the IDE's whole command line (IdeCommandLine), led
  // by `executable_path`.
  TCorvaneProcess(Processes& processes, Clock& clock, const std::string& executable_path,
                  const std::string& command_line);
  ~TCorvaneProcess();
  TCorvaneProcess(const TCorvaneProcess&) = delete;
  TCorvaneProcess& operator=(const TCorvaneProcess&) = delete;

  // Starts the IDE and gives it 2000 ms to load; when the IDE cannot be
  // started, says why at once. A start the system gave up on is made once
  // more.
  std::optional<StartFailure> Launch();
  // Blocks until the IDE has ended; exit status 99 asks for a restart.
  RunOutcome WaitForExit();

 private:
  Processes& processes_;
  Clock& clock_;
  std::string executable_path_;
  std::string command_line_;
  std::unique_ptr<RunningProcess> child_process_;
  std::uint32_t started_tick_ = 0;
};

class TCorvaneManager {
 public:
  TCorvaneManager(Platform& platform, LauncherPath& launcher_path, DebugOutput& debug_output,
                  PrimaryConfig& primary_config)
      : platform_(platform),
        launcher_path_(launcher_path),
        debug_output_(debug_output),
        primary_config_(primary_config) {}
  TCorvaneManager(const TCorvaneManager&) = delete;
  TCorvaneManager& operator=(const TCorvaneManager&) = delete;

  // Does what the command line asked (`request`, ReadLauncherOptions) and
  // runs the IDE until it ends without asking for a restart. Returns the
  // launcher's exit status: 0 when the IDE ended or the user chose not to
  // start one, 1 after a failure the launcher reported.
  int Run(const LauncherRequest& request);

 private:
  enum class Choice { kChosen, kNotFound, kDeclined };
  struct Chosen {
    Choice choice;
    BuildFolder* folder = nullptr;  // when kChosen: its current build starts
  };
  // The installed and the user's own build folder; one object when both are one folder.
  struct Folders {
    BuildFolder& installed;
    BuildFolder& custom;
  };
  // Where the folders' steps and the splash write their debug lines.
  DebugLine Log();
  // Run's work; a told wait the user stopped unwinds out of it.
  int RunUntilDone(const LauncherRequest& request);
  // Waits for the IDE that asked for this start to end (`--ferraide-pid=`).
  void WaitForPreviousIde(std::int32_t process_id);
  // This launcher, as a folder's lock file tells it to others.
  LockHolder Me();
  // Puts each folder's pending build in place; false when the launcher stops.
  bool SwapPendingBuilds(Folders folders);
  Chosen ChooseExecutable(Folders folders);
  // The user's short date and long time; the time is left out at midnight.
  std::string DateText(const std::optional<FileTime>& time);
  // Counts quick restarts in a row in `quick_restarts`; false when the user
  // stops the loop.
  bool MayRestart(const RunOutcome& run, int& quick_restarts);
  // One run of the IDE, from its start to its end; the splash goes once the
  // IDE has had its time to load.
  RunOutcome RunIde(const std::string& executable, const std::string& command_line, TSplashForm& splash);
  // One run of the build in `folder`. When a build on trial fails, the
  // previous build is offered back and, once back, run instead. Nothing:
  // the user chose Stop, or a failure was reported.
  std::optional<RunOutcome> RunOnTrial(BuildFolder& folder, const std::string& command_line, TSplashForm& splash);
  // Reports a run that failed: one that could not start, or a crash at the
  // start with no way back offered. False for every other run.
  bool ReportFailedRun(const RunOutcome& run, const std::string& executable);

  Platform& platform_;
  LauncherPath& launcher_path_;
  DebugOutput& debug_output_;
  PrimaryConfig& primary_config_;
};

}  // namespace duviradi
