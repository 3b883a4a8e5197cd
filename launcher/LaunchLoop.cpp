#include "cmdline/IdeParameters.h"
#include "config/ExpandFileName.h"
#include "config/WindowsPath.h"
#include "launcher/CorvaneManager.h"

namespace duviradi {

int TCorvaneManager::Finish(int exit_status) {
  platform_.application.Terminate();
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
  Application& application = platform_.application;
  const bool default_exists = files.FileExists(default_executable);
  const bool custom_exists = files.FileExists(custom_executable);

  if (default_exists && custom_exists) {
    const auto default_age = files.FileAge(default_executable);
    const auto custom_age = files.FileAge(custom_executable);
    const bool custom_is_older =
        default_age && custom_age && custom_age->Stamp() < default_age->Stamp();
    if (!custom_is_older) {
      ExecutablePath = custom_executable;
      return Choice::kChosen;
    }
    const std::string text = "Which DuvirADI should be started?\r\rThe system default executable\r" +
                             default_executable + "\r(date: " + DateText(default_age) +
                             ")\r\rOr your custom executable\r" + custom_executable +
                             "\r(date: " + DateText(custom_age) + ")\r";
    const int answer = application.ShowDialog({"Multiple DuvirADI found",
                                               text,
                                               DialogKind::kConfirmation,
                                               {{kMrYes, "Start system default"},
                                                {kMrNo, "Start my custom"},
                                                {kMrAbort, ""}}});
    if (answer == kMrYes) {
      ExecutablePath = default_executable;
    } else if (answer == kMrNo) {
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
    application.ShowDialog({"System default is missing",
                            "The system default DuvirADI executable \"" + default_executable +
                                "\" is missing, but your customexecutable is still there:\r" +
                                custom_executable + "\rThis will be started ...",
                            DialogKind::kInformation,
                            {{kMrOk, ""}}});
    ExecutablePath = custom_executable;
    return Choice::kChosen;
  }
  application.ShowDialog({"File not found", "Can't find the DuvirADI executable " + default_executable,
                          DialogKind::kError, {{kMrAbort, ""}}});
  return Choice::kNotFound;
}

int TCorvaneManager::Run() {
  WaitForPreviousProcess();

  std::string launcher_directory;
  try {
    Environment& environment = platform_.environment;
    launcher_directory = DirectoryPart(ExpandFileName(environment, environment.ModuleFileName()));
  } catch (const std::exception& error) {
    platform_.application.ShowDialog({"Error", error.what(), DialogKind::kError, {{kMrCancel, ""}}});
    return 1;
  }
  launcher_directory = IncludeTrailingBackslash(launcher_directory);
  const std::string custom_directory =
      IncludeTrailingBackslash(primary_config_.GetPrimaryConfigPath()) + "bin\\";

  for (;;) {
    if (SplashWanted) ShowSplashWindow();
    if (SwapPendingExecutable(launcher_directory) != kMrOk) return Finish(1);
    if (SwapPendingExecutable(custom_directory) != kMrOk) return Finish(1);

    const Choice choice = ChooseExecutable(launcher_directory + "app/duviradi.exe",
                                           custom_directory + "app/duviradi.exe");
    if (choice == Choice::kNotFound) return Finish(1);
    if (choice == Choice::kDeclined) return Finish(0);

    debug_output_.WriteStdoutDebugLine("TCorvaneManager.Run starting ", ExecutablePath, " ...");
    const std::string parameters = BuildIdeParameters(IdeParameters, true) + " " + FileNamesText;
    CurrentRun = std::make_unique<TCorvaneProcess>(platform_.processes, ExecutablePath, parameters);
    FileNamesText.clear();
    CurrentRun->OnStarted = [this](TCorvaneProcess& sender) { ChildStarted(sender); };
    CurrentRun->Launch();
    CurrentRun->WaitForExit();
    const bool restart = CurrentRun->RestartRequested();
    CurrentRun.reset();
    if (!restart) return Finish(0);
  }
}

}  // namespace duviradi
