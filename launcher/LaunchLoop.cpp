#include "base/Text.h"
#include "base/WindowsPath.h"
#include "cmdline/IdeParameters.h"
#include "launcher/CorvaneManager.h"
#include "launcher/IdeExecutables.h"
#include "platform/ExpandFileName.h"
#include "platform/FailureReport.h"

namespace duviradi {

std::string TCorvaneManager::DateText(const std::optional<FileTime>& time) {
  if (!time) return {};
  RegionalFormats& formats = platform_.formats;
  std::string text = formats.ShortDateText(*time);
  if (time->hour != 0 || time->minute != 0 || time->second != 0) {
    text += ' ' + formats.LongTimeText(*time);
  }
  return text;
}

TCorvaneManager::Chosen TCorvaneManager::ChooseExecutable(const std::string& default_executable,
                                                          const std::string& custom_executable) {
  FileSystem& files = platform_.files;
  Dialogs& dialogs = platform_.dialogs;
  const bool default_exists = files.FileExists(default_executable);
  const bool custom_exists = files.FileExists(custom_executable);

  if (default_exists && custom_exists) {
    const auto default_age = files.FileAge(default_executable);
    const auto custom_age = files.FileAge(custom_executable);
    const bool custom_is_older = default_age && custom_age && custom_age->Stamp() < default_age->Stamp();
    if (!custom_is_older) {
      return {Choice::kChosen, custom_executable};
    }
    const std::string text = "Which DuvirADI should be started?\r\rThe system default executable\r" +
                             default_executable + "\r(date: " + DateText(default_age) +
                             ")\r\rOr your custom executable\r" + custom_executable +
                             "\r(date: " + DateText(custom_age) + ")\r";
    const ModalResult answer = dialogs.Show({"Multiple DuvirADI found",
                                             text,
                                             DialogKind::kConfirmation,
                                             {{ModalResult::kYes, "Start system default", 'd'},
                                              {ModalResult::kNo, "Start my custom", 'c'},
                                              {ModalResult::kAbort, "", 'a'}}});
    if (answer == ModalResult::kYes) return {Choice::kChosen, default_executable};
    if (answer == ModalResult::kNo) return {Choice::kChosen, custom_executable};
    return {Choice::kDeclined, {}};
  }
  if (default_exists) {
    return {Choice::kChosen, default_executable};
  }
  if (custom_exists) {
    // The message's words are fixed, "customexecutable" run together included.
    dialogs.Show({"System default is missing",
                  "The system default DuvirADI executable \"" + default_executable +
                      "\" is missing, but your customexecutable is still there:\r" + custom_executable +
                      "\rThis will be started ...",
                  DialogKind::kInformation,
                  {{ModalResult::kOk, ""}}});
    return {Choice::kChosen, custom_executable};
  }
  ShowErrorDialog(dialogs, "File not found", "Can't find the DuvirADI executable " + default_executable,
                  ModalResult::kAbort);
  return {Choice::kNotFound, {}};
}

bool TCorvaneManager::MayRestart(const RunOutcome& run) {
  quick_restarts_ = run.lifetime_ms < kQuickRestartMs ? quick_restarts_ + 1 : 0;
  if (quick_restarts_ < kQuickRestartLimit) return true;
  const ModalResult answer = platform_.dialogs.Show(
      {"DuvirADI keeps restarting",
       "DuvirADI asked to be started again 5 times in a row, each time within seconds of its start.\rStart it again?",
       DialogKind::kConfirmation,
       {{ModalResult::kYes, "Start again", 'a'}, {ModalResult::kNo, "Stop", 's'}},
       // Enter must not go on with what keeps going wrong.
       ModalResult::kNo});
  // Closing the question stops, like Stop.
  if (answer != ModalResult::kYes) return false;
  quick_restarts_ = 0;
  return true;
}

RunOutcome TCorvaneManager::RunIde(const std::string& executable, const std::string& command_line) {
  CurrentRun = std::make_unique<TCorvaneProcess>(platform_.processes, platform_.clock, executable, command_line);
  CurrentRun->OnStarted = [this](TCorvaneProcess& sender) { ChildStarted(sender); };
  RunOutcome outcome;
  if (auto failure = CurrentRun->Launch()) {
    outcome.start_failure = std::move(failure);
  } else {
    outcome = CurrentRun->WaitForExit();
  }
  CurrentRun.reset();
  return outcome;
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

TCorvaneManager::Trial TCorvaneManager::TrialOf(const std::string& directory) {
  const std::optional<TrialRecord> record = swap_.Trial().Read(directory);
  // This launcher's own swap knows its build best; the folder's record
  // tells every other launcher.
  if (const auto swapped = on_trial_.find(directory); swapped != on_trial_.end()) {
    return {true, swapped->second, record ? record->stops : 0};
  }
  // Without a record there is no build on trial to look for.
  if (!record) return {};
  const std::optional<std::string> in_place = platform_.files.FileIdentity(IdeExecutables::In(directory).current);
  if (in_place == record->build) return {true, in_place, record->stops};
  return {};
}

void TCorvaneManager::EndTrial(const std::string& directory) {
  // The build that ran: the one this launcher put in place if it did, else
  // the one in place now. Another launcher may have put a newer build in
  // place meanwhile (a running program's file can be renamed); its trial
  // is its own.
  const auto swapped = on_trial_.find(directory);
  const bool put_in_place_here = swapped != on_trial_.end();
  std::optional<std::string> ran;
  if (put_in_place_here) {
    ran = swapped->second;
    on_trial_.erase(swapped);
  }
  const std::optional<TrialRecord> record = swap_.Trial().Read(directory);
  // Most runs end with no record in the folder: nothing more to look at.
  if (!record) return;
  if (!put_in_place_here) ran = platform_.files.FileIdentity(IdeExecutables::In(directory).current);
  if (ran == record->build) swap_.Trial().End(directory);
}

int TCorvaneManager::Run() {
  WaitForPreviousProcess();

  if (!launcher_path_.Path()) {
    ShowErrorDialog(platform_.dialogs, "Error", launcher_path_.Failure(), ModalResult::kCancel);
    return kFailureExitStatus;
  }
  const std::string launcher_directory =
      IncludeTrailingBackslash(DirectoryPart(ExpandFileName(platform_.environment, *launcher_path_.Path())));
  const std::string custom_directory = IncludeTrailingBackslash(primary_config_.GetPrimaryConfigPath()) + "bin\\";

  for (;;) {
    if (SplashWanted) ShowSplashWindow();
    for (const std::string& directory : {launcher_directory, custom_directory}) {
      const SwapOutcome swapped = swap_.Run(directory);
      if (swapped.status != SwapStatus::kGoOn) return kFailureExitStatus;
      if (swapped.put_in_place) on_trial_[directory] = swapped.build;
    }

    const Chosen chosen =
        ChooseExecutable(IdeExecutables::In(launcher_directory).current, IdeExecutables::In(custom_directory).current);
    if (chosen.choice == Choice::kNotFound) return kFailureExitStatus;
    if (chosen.choice == Choice::kDeclined) return 0;
    ExecutablePath = chosen.executable;
    const std::string& directory =
        ExecutablePath == IdeExecutables::In(launcher_directory).current ? launcher_directory : custom_directory;

    debug_output_.WriteStdoutDebugLine("TCorvaneManager.Run starting ", ExecutablePath, " ...");
    const std::string command_line = IdeCommandLine(ExecutablePath, IdeParameters, FileNamesText);
    FileNamesText.clear();
    RunOutcome run = RunIde(ExecutablePath, command_line);
    if (const auto what_happened = WhatWentWrongOnTrial(run)) {
      // Whoever started the build on trial, the same question: the folder
      // says which build is on trial, not the launcher that swapped it in.
      if (const Trial trial = TrialOf(directory); trial.on_trial) {
        on_trial_.erase(directory);
        // The previous build is one click away; questions about one folder come one at a time.
        switch (swap_.OfferPreviousBuild(directory, *what_happened, trial.build, trial.stops)) {
          case Fallback::kStop:
            return kFailureExitStatus;
          case Fallback::kNothingToGoBackTo:
            break;
          case Fallback::kStartCurrent:
            if (SplashWanted) ShowSplashWindow();
            run = RunIde(ExecutablePath, command_line);
            break;
        }
      }
    } else if (!run.start_failure && run.lifetime_ms >= kFreshBuildFailureMs) {
      EndTrial(directory);
    }
    if (run.start_failure) {
      ShowErrorDialog(
          platform_.dialogs, "Error",
          FormatText("Can't start the DuvirADI executable \"%s\"\r", {ExecutablePath}) + run.start_failure->reason);
      return kFailureExitStatus;
    }
    // A crash at the start with no way back offered is never a silent end.
    if (const auto crash = EarlyCrash(run)) {
      ShowErrorDialog(platform_.dialogs, "",
                      FormatText("The DuvirADI executable \"%s\" %s.", {ExecutablePath, *crash}));
      return kFailureExitStatus;
    }
    const bool restart = run.RestartRequested() && MayRestart(run);
    if (!restart) return 0;
  }
}

}  // namespace duviradi
