#include "base/WindowsPath.h"
#include "cmdline/IdeParameters.h"
#include "launcher/CorvaneManager.h"
#include "launcher/IdeExecutables.h"
#include "platform/ExpandFileName.h"
#include "platform/FailureReport.h"

namespace duviradi {

int TCorvaneManager::Finish(int exit_status) {
  platform_.windows.Terminate();
  return exit_status;
}

std::string TCorvaneManager::DateText(const std::optional<FileTime>& time) {
  if (!time) return {};
  Environment& environment = platform_.environment;
  std::string text = environment.ShortDateText(*time);
  if (time->hour != 0 || time->minute != 0 || time->second != 0) {
    text += ' ' + environment.LongTimeText(*time);
  }
  return text;
}

TCorvaneManager::Choice TCorvaneManager::ChooseExecutable(const std::string& default_executable,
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
      ExecutablePath = custom_executable;
      return Choice::kChosen;
    }
    const std::string text = "Which DuvirADI should be started?\r\rThe system default executable\r" +
                             default_executable + "\r(date: " + DateText(default_age) +
                             ")\r\rOr your custom executable\r" + custom_executable +
                             "\r(date: " + DateText(custom_age) + ")\r";
    const ModalResult answer = dialogs.Show({"Multiple DuvirADI found",
                                             text,
                                             DialogKind::kConfirmation,
                                             {{ModalResult::kYes, "Start system default"},
                                              {ModalResult::kNo, "Start my custom"},
                                              {ModalResult::kAbort, ""}}});
    if (answer == ModalResult::kYes) {
      ExecutablePath = default_executable;
    } else if (answer == ModalResult::kNo) {
      ExecutablePath = custom_executable;
    } else {
      return Choice::kDeclined;
    }
    return Choice::kChosen;
  }
  if (default_exists) {
    ExecutablePath = default_executable;
    return Choice::kChosen;
  }
  if (custom_exists) {
    // "customexecutable" run together is the message as users know it.
    dialogs.Show({"System default is missing",
                  "The system default DuvirADI executable \"" + default_executable +
                      "\" is missing, but your customexecutable is still there:\r" + custom_executable +
                      "\rThis will be started ...",
                  DialogKind::kInformation,
                  {{ModalResult::kOk, ""}}});
    ExecutablePath = custom_executable;
    return Choice::kChosen;
  }
  ShowErrorDialog(dialogs, "File not found", "Can't find the DuvirADI executable " + default_executable,
                  ModalResult::kAbort);
  return Choice::kNotFound;
}

bool TCorvaneManager::MayRestart(const TCorvaneProcess& run) {
  quick_restarts_ = run.LifetimeMs() < kQuickRestartMs ? quick_restarts_ + 1 : 0;
  if (quick_restarts_ < kQuickRestartLimit) return true;
  const ModalResult answer = platform_.dialogs.Show(
      {"DuvirADI keeps restarting",
       "DuvirADI asked to be started again 5 times in a row, each time within seconds of its start.\rStart it again?",
       DialogKind::kConfirmation,
       {{ModalResult::kYes, "Start again"}, {ModalResult::kNo, "Stop"}}});
  // Closing the question stops, like Stop.
  if (answer != ModalResult::kYes) return false;
  quick_restarts_ = 0;
  return true;
}

std::optional<std::string> TCorvaneManager::LaunchAndWait(const std::string& parameters,
                                                          const std::string& fresh_directory) {
  CurrentRun = std::make_unique<TCorvaneProcess>(platform_.processes, platform_.clock, ExecutablePath, parameters);
  CurrentRun->OnStarted = [this](TCorvaneProcess& sender) { ChildStarted(sender); };
  // Only a build put in place in this pass, with a previous one to go back to.
  const bool fresh_build =
      !fresh_directory.empty() && platform_.files.FileExists(IdeExecutables::In(fresh_directory).previous);
  try {
    CurrentRun->Launch();
  } catch (const ProcessStartError&) {
    if (!fresh_build) throw;
    std::string reason = CurrentRun->StartErrorText();
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
    return "could not be started (" + reason + ")";
  }
  CurrentRun->WaitForExit();
  const auto status = CurrentRun->ExitStatus();
  if (!fresh_build || !status || *status < kWindowsErrorStatus || CurrentRun->LifetimeMs() >= kFreshBuildFailureMs) {
    return std::nullopt;
  }
  return "ended within seconds with status 0x" + HexDigits(*status, 8, true);
}

int TCorvaneManager::Run() {
  WaitForPreviousProcess();

  if (!launcher_path_.Path()) {
    ShowErrorDialog(platform_.dialogs, "Error", launcher_path_.Failure(), ModalResult::kCancel);
    return 1;
  }
  const std::string launcher_directory =
      IncludeTrailingBackslash(DirectoryPart(ExpandFileName(platform_.environment, *launcher_path_.Path())));
  const std::string custom_directory = IncludeTrailingBackslash(primary_config_.GetPrimaryConfigPath()) + "bin\\";

  for (;;) {
    if (SplashWanted) ShowSplashWindow();
    if (SwapPendingExecutable(launcher_directory) != ModalResult::kOk) return Finish(1);
    const bool launcher_build_new = swap_.PutInPlace();
    if (SwapPendingExecutable(custom_directory) != ModalResult::kOk) return Finish(1);
    const bool custom_build_new = swap_.PutInPlace();

    const Choice choice =
        ChooseExecutable(IdeExecutables::In(launcher_directory).current, IdeExecutables::In(custom_directory).current);
    if (choice == Choice::kNotFound) return Finish(1);
    if (choice == Choice::kDeclined) return Finish(0);

    debug_output_.WriteStdoutDebugLine("TCorvaneManager.Run starting ", ExecutablePath, " ...");
    const std::string parameters = BuildIdeParameters(IdeParameters, true) + " " + FileNamesText;
    FileNamesText.clear();
    const std::string fresh_directory =
        launcher_build_new && ExecutablePath == IdeExecutables::In(launcher_directory).current ? launcher_directory
        : custom_build_new && ExecutablePath == IdeExecutables::In(custom_directory).current   ? custom_directory
                                                                                               : std::string();
    if (const auto failed = LaunchAndWait(parameters, fresh_directory)) {
      // The previous build is one click away; asked once for each swap.
      if (swap_.OfferPreviousBuild(fresh_directory, *failed) != ModalResult::kOk) return Finish(1);
      if (SplashWanted) ShowSplashWindow();
      LaunchAndWait(parameters, "");
    }
    const bool restart = CurrentRun->RestartRequested() && MayRestart(*CurrentRun);
    CurrentRun.reset();
    if (!restart) return Finish(0);
  }
}

}  // namespace duviradi
