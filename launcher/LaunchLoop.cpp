#include "base/Text.h"
#include "launcher/CorvaneManager.h"
#include "launcher/InterruptedStep.h"
#include "launcher/PreviousBuildOffer.h"
#include "platform/FailureReport.h"

namespace duviradi {

bool TCorvaneManager::MayRestart(const RunOutcome& run, int& quick_restarts) {
  quick_restarts = run.lifetime_ms < kQuickRestartMs ? quick_restarts + 1 : 0;
  if (quick_restarts < kQuickRestartLimit) return true;
  const ModalResult answer = platform_.dialogs.Show(
      {"DuvirADI keeps restarting",
       "DuvirADI asked to be started again " + std::string(1, static_cast<char>('0' + kQuickRestartLimit)) +
           " times in a row, each time within seconds of its start.\rStart it again?",
       DialogKind::kConfirmation,
       {{ModalResult::kYes, "Start again", 'a'}, {ModalResult::kNo, "Stop", 's'}},
       // Enter must not go on with what keeps going wrong.
       ModalResult::kNo});
  // Closing the question stops, like Stop.
  if (answer != ModalResult::kYes) return false;
  quick_restarts = 0;
  return true;
}

namespace {

// What the statuses a fresh build most often dies with mean, for a user who
// has only the dialog to go by; the status itself stays beside it.
const char* StatusMeaning(std::uint32_t status) {
  switch (status) {
    case 0xC0000005u:
      return " (access violation)";
    case 0xC000007Bu:
      return " (it or a DLL is for another kind of Windows)";
    case 0xC0000135u:
      return " (a DLL it needs was not found)";
    case 0xC0000139u:
      return " (an entry point is missing in a DLL)";
    case 0xC00000FDu:
      return " (stack overflow)";
    case 0xC0000409u:
      return " (it stopped itself after a fault)";
    default:
      return "";
  }
}

// What a run says of the build that ran, the one place that judges it.
struct RunVerdict {
  enum class Kind {
    kProven,       // it lasted kFreshBuildFailureMs: the build works
    kFailedEarly,  // it could not start, or crashed within seconds
    kUndecided,    // it ended early on its own, or never got a fair try
  };
  Kind kind;
  std::string what_happened;  // kFailedEarly: for the user
};

// A start that failed for the build's own sake, or a run that ended within
// seconds with a Windows error status (0xC0000000 and above: an access
// violation, a missing DLL), is a broken build; lower statuses are the
// IDE's own answers. A command line Windows refuses is no fault of the
// build: another would fail the same way.
RunVerdict JudgeRun(const RunOutcome& run) {
  using Kind = RunVerdict::Kind;
  if (run.start_failure) {
    if (run.start_failure->cause == StartFailure::Cause::kCommandLine) return {Kind::kUndecided, {}};
    return {Kind::kFailedEarly, "could not be started (" + run.start_failure->reason + ")"};
  }
  if (run.lifetime_ms >= kFreshBuildFailureMs) return {Kind::kProven, {}};
  if (!run.exit_status || *run.exit_status < kWindowsErrorStatus) return {Kind::kUndecided, {}};
  return {Kind::kFailedEarly, "ended within seconds with status 0x" + HexDigits(*run.exit_status, 8, true) +
                                  StatusMeaning(*run.exit_status)};
}

}  // namespace

RunOutcome TCorvaneManager::RunIde(const std::string& executable, const std::string& command_line,
                                   TSplashForm& splash) {
  TCorvaneProcess process(platform_.processes, platform_.clock, executable, command_line);
  RunOutcome run;
  run.start_failure = process.Launch();
  if (run.start_failure) return run;
  // The IDE has had its time to load.
  splash.End();
  platform_.windows.ProcessMessages();
  return process.WaitForExit();
}

std::optional<RunOutcome> TCorvaneManager::RunOnTrial(BuildFolder& folder, const std::string& command_line,
                                                      TSplashForm& splash) {
  const std::string& executable = folder.Executables().current;
  if (!folder.AwaitQuestionAboutBuildInPlace()) return std::nullopt;
  // Which file runs: another launcher may answer the question about it
  // while it runs, and put the previous build in its place.
  std::optional<std::string> ran = folder.IdentityOf(executable);
  if (!ran) {
    // Gone since the choice: another launcher is between two moves. What it
    // puts in place starts, once it is done.
    if (!HasCurrentBuild(folder, platform_.dialogs)) return std::nullopt;
    ran = folder.IdentityOf(executable);
  }
  const RunOutcome run = RunIde(executable, command_line, splash);
  const RunVerdict verdict = JudgeRun(run);
  if (verdict.kind == RunVerdict::Kind::kProven) folder.RunLasted();
  if (verdict.kind != RunVerdict::Kind::kFailedEarly) return run;
  // Whoever started the build on trial, the same question: the folder says
  // which build is on trial, not the launcher that swapped it in.
  BuildFolder::TrialNow trial = folder.TakeTrial();
  if (!trial.on_trial) {
    if (!ran || folder.IdentityOf(executable) == ran) return run;
    // The build that ran is no longer in place: another launcher's answer
    // about it came (or is coming) while it ran. That answer serves this
    // launcher too, as if it had waited for it.
    trial = {true, ran, 0};
  }
  // The previous build is one click away; questions about one folder come one at a time.
  switch (OfferPreviousBuild(folder, platform_.dialogs, verdict.what_happened, trial)) {
    case Fallback::kStop:
      return std::nullopt;
    case Fallback::kNothingToGoBackTo:
      return run;
    case Fallback::kStartCurrent:
      splash.Show();
      return RunIde(executable, command_line, splash);
  }
  return run;
}

bool TCorvaneManager::ReportFailedRun(const RunOutcome& run, const std::string& executable) {
  if (run.start_failure) {
    ShowErrorDialog(
        platform_.dialogs, "Error",
        FormatText("Can't start the DuvirADI executable \"%s\"\r", {executable}) + run.start_failure->reason);
    return true;
  }
  // A crash at the start with no way back offered is never a silent end.
  if (const RunVerdict verdict = JudgeRun(run); verdict.kind == RunVerdict::Kind::kFailedEarly) {
    ShowErrorDialog(platform_.dialogs, "",
                    FormatText("The DuvirADI executable \"%s\" %s.", {executable, verdict.what_happened}));
    return true;
  }
  return false;
}

}  // namespace duviradi
