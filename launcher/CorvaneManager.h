#pragma once

// The launcher object and the wrapper around one run of the IDE.
//
// The IDE asks to be started again by ending with exit status 99. Before
// every start a build waiting as app/duviradi.new.exe replaces
// app/duviradi.exe, which becomes app/duviradi.old.exe.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Component.h"
#include "base/Text.h"
#include "cmdline/DebugOutput.h"
#include "config/PrimaryConfig.h"
#include "launcher/PendingSwap.h"
#include "platform/Platform.h"

namespace duviradi {

inline constexpr std::uint32_t kRestartExitStatus = 99;
// An IDE that asks this many times in a row for a restart, each time sooner
// than kQuickRestartMs after its start, is stuck in a loop: the user decides.
inline constexpr int kQuickRestartLimit = 5;
inline constexpr std::uint32_t kQuickRestartMs = 10000;
// The IDE gets this long to load before the splash goes.
inline constexpr std::uint32_t kStartPauseMs = 2000;
// The pause that the "-r" option asks for before the first start.
inline constexpr std::int32_t kPauseOptionMs = 2500;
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

  // Starts the IDE, waits 2000 ms and then calls OnStarted; when the IDE
  // cannot be started, says why at once and calls nothing.
  std::optional<StartFailure> Launch();
  // Blocks until the IDE has ended; exit status 99 asks for a restart.
  RunOutcome WaitForExit();

  std::function<void(TCorvaneProcess&)> OnStarted;

 private:
  Processes& processes_;
  Clock& clock_;
  std::string executable_path_;
  std::string command_line_;
  std::unique_ptr<RunningProcess> ChildProcess;
  std::uint32_t started_tick_ = 0;
};

class TCorvaneManager : public Component {
 public:
  // `arguments` is the process's command line, split once by the caller.
  TCorvaneManager(Platform& platform, LauncherPath& launcher_path, const StringList& arguments,
                  DebugOutput& debug_output, PrimaryConfig& primary_config);
  ~TCorvaneManager() override;

  void StartUp();
  // Runs the IDE until it ends without asking for a restart. Returns the
  // launcher's exit status: 0 when the IDE ended or the user chose not to
  // start one, 1 after a failure the launcher reported.
  int Run();

  void ShowSplashWindow();
  void WaitForPreviousProcess();
  // Keeps window messages flowing for more than the given time.
  void PumpMessagesFor(std::int32_t milliseconds);
  void ChildStarted(TCorvaneProcess& sender);
  // Puts a pending build in place; 1 to go on, 3 after a reported failure.
  ModalResult SwapPendingExecutable(const std::string& directory);

  std::unique_ptr<TCorvaneProcess> CurrentRun;
  std::string ExecutablePath;
  std::int32_t PreviousProcessId = 0;
  StringList IdeParameters;
  std::string FileNamesText;
  bool SplashWanted = false;

 private:
  enum class Choice { kChosen, kNotFound, kDeclined };
  struct Chosen {
    Choice choice;
    std::string executable;  // when kChosen
  };
  Chosen ChooseExecutable(const std::string& default_executable, const std::string& custom_executable);
  // The user's short date and long time; the time is left out at midnight.
  std::string DateText(const std::optional<FileTime>& time);
  // Counts quick restarts in a row; false when the user stops the loop.
  bool MayRestart(const RunOutcome& run);
  // One run of the IDE, from its start to its end.
  RunOutcome RunIde(const std::string& executable, const std::string& command_line);
  // Whether the build in `directory` is on trial, which build that is, and
  // the Stop answers its record holds.
  struct Trial {
    bool on_trial = false;
    std::optional<std::string> build;
    int stops = 0;
  };
  Trial TrialOf(const std::string& directory);
  // A run of the build in `directory` lasted: whoever ran it, it is proven.
  void EndTrial(const std::string& directory);

  Platform& platform_;
  LauncherPath& launcher_path_;
  const StringList& arguments_;
  DebugOutput& debug_output_;
  PrimaryConfig& primary_config_;
  int quick_restarts_ = 0;
  PendingSwap swap_;
  // Builds this launcher put in place that no run has proven yet, by
  // folder: a build that asks for a restart and then fails is still new.
  // The folder's own record (BuildTrial) tells every launcher the same;
  // this stands in where the record could not be written.
  std::map<std::string, std::optional<std::string>> on_trial_;
};

}  // namespace duviradi
