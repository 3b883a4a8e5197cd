#include "base/Text.h"
#include "launcher/CorvaneManager.h"
#include "launcher/PreviousBuildOffer.h"
#include "platform/FailureReport.h"

namespace duviradi {

bool TCorvaneManager::MayRestart(const RunOutcome& run, int& quick_restarts) {
  quick_restarts = run.lifetime_ms < kQuickRestartMs ? quick_restarts + 1 : 0;
  if (quick_restarts < kQuickRestartLimit) return true;
  const ModalResult answer =
      platform_.dialogs.Show({"DuvirADI keeps restarting",
                              "DuvirADI asked to be started again " + std::to_string(kQuickRestartLimit) +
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
std::string StatusMeaning(std::uint32_t status) {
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

// A run that ended within seconds of its start with a Windows error status
// (0xC0000000 and above: an access violation, a missing DLL): the build is
// broken, not the IDE answering.
std::optional<std::string> EarlyCrash(const RunOutcome& run) {
  if (run.start_failure || !run.exit_status || *run.exit_status < kWindowsErrorStatus ||
      run.lifetime_ms >= kFreshBuildFailureMs) {
    return std::nullopt;
  }
  return "ended within seconds with status 0x" + HexDigits(*run.exit_status, 8, true) + StatusMeaning(*run.exit_status);
}

// What a run says of a build on trial, for the user: a start that failed for
// the build's own sake, or an early crash. A command line Windows refuses is
// no fault of the build: another would fail the same way.
std::optional<std::string> WhatWentWrongOnTrial(const RunOutcome& run) {
  if (run.start_failure) {
    if (run.start_failure->cause == StartFailure::Cause::kCommandLine) return std::nullopt;
    return "could not be started (" + run.start_failure->reason + ")";
  }
  return EarlyCrash(run);
}

}  // namespace

RunOutcome TCorvaneManager::RunIde(const std::string& executable, const std::string& command_line,
                                   SplashScreen& splash) {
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
                                                      SplashScreen& splash) {
  const std::string& executable = folder.Builds().current;
  const RunOutcome run = RunIde(executable, command_line, splash);
  const std::optional<std::string> what_happened = WhatWentWrongOnTrial(run);
  if (!what_happened) {
    if (!run.start_failure && run.lifetime_ms >= kFreshBuildFailureMs) folder.RunLasted();
    return run;
  }
  // Whoever started the build on trial, the same question: the folder says
  // which build is on trial, not the launcher that swapped it in.
  const BuildFolder::TrialNow trial = folder.CurrentTrial();
  if (!trial.on_trial) return run;
  folder.ForgetPutInPlaceHere();
  // The previous build is one click away; questions about one folder come one at a time.
  switch (OfferPreviousBuild(folder, platform_.dialogs, *what_happened, trial)) {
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
  if (const auto crash = EarlyCrash(run)) {
    ShowErrorDialog(platform_.dialogs, "", FormatText("The DuvirADI executable \"%s\" %s.", {executable, *crash}));
    return true;
  }
  return false;
}

}  // namespace duviradi
