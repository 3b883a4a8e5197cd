/*
 * Takes the launcher from its options to its exit status: the options are settled once, then swap,
 * choice and run repeat until the IDE ends without asking for a restart. The folder objects
 * outlive the rounds, so a build noted as put in place during a swap is still known when its run
 * is judged. A wait stopped by the user leaves the loop as an exception, which ends the launcher
 * with status 0.
 */
#include "launcher/CorvaneManager.h"

#include "base/Text.h"
#include "base/WindowsPath.h"
#include "cmdline/IdeParameters.h"
#include "launcher/InterruptedStep.h"
#include "launcher/PendingSwap.h"
#include "launcher/ToldWait.h"
#include "platform/ExpandFileName.h"
#include "platform/FailureReport.h"

namespace duviradi {

int TCorvaneManager::Run(const LauncherRequest& request) {
  try {
    return RunUntilDone(request);
  } catch (const WaitStopped&) {
    // Nothing failed and nothing was changed: the user chose not to wait.
    Log().Say("Stopped by the user while waiting", {});
    return 0;
  }
}

int TCorvaneManager::RunUntilDone(const LauncherRequest& request) {
  TSplashForm splash(platform_.windows, platform_.pictures, platform_.idle, Log(), request.splash_wanted);
  splash.Show();
  // More than the time asked for; the clock's pause sleeps until a message
  // comes, processes it and goes on sleeping, so nothing spins.
  if (request.pause) platform_.clock.Pause(kPauseOptionMs + 1);
  // Has to come before the custom folder is worked out below, since that folder is read from the
  // primary config path.
  if (!request.primary_config_path.empty()) primary_config_.SetPrimaryConfigPath(request.primary_config_path);
  // Waited for before any build is swapped or started, so that the round below does not begin
  // while the IDE that asked for it is still ending.
  if (request.previous_process_id != 0) WaitForPreviousIde(request.previous_process_id);
  if (!launcher_path_.Path()) {
    ShowErrorDialog(platform_.dialogs, "Error", launcher_path_.Failure(), ModalResult::kCancel);
    return kFailureExitStatus;
  }
  // Both directories get a trailing backslash: BuildFolder requires it, and the comparison below
  // would otherwise take one folder for two.
  const std::string installed_directory =
      IncludeTrailingBackslash(DirectoryPart(ExpandFileName(platform_.environment, *launcher_path_.Path())));
  const std::string custom_directory = IncludeTrailingBackslash(primary_config_.GetPrimaryConfigPath()) + "bin\\";
  const LockHolder me = Me();
  BuildFolder installed(installed_directory, platform_.files, platform_.clock, platform_.locks, platform_.dialogs, me,
                        Log());
  std::optional<BuildFolder> custom;
  if (custom_directory != installed_directory) {
    custom.emplace(custom_directory, platform_.files, platform_.clock, platform_.locks, platform_.dialogs, me, Log());
  }
  // With one folder for both, the two references name the same object. Two objects would each keep
  // their own note of a build put in place, and the notes could disagree.
  const Folders folders{installed, custom ? *custom : installed};

  // Lives outside the loop because MayRestart counts quick restarts across rounds.
  int quick_restarts = 0;
  for (IdeStart start = IdeStart::kFirst;; start = IdeStart::kAgain) {
    // Shown again in each round, because the run before took the splash down once its IDE had time
    // to load.
    splash.Show();
    if (!SwapPendingBuilds(folders)) return kFailureExitStatus;
    const Chosen chosen = ChooseExecutable(folders);
    if (chosen.choice == Choice::kNotFound) return kFailureExitStatus;
    if (chosen.choice == Choice::kDeclined) return 0;
    const std::string& executable = chosen.folder->Executables().current;
    debug_output_.WriteStdoutDebugLine("TCorvaneManager.Run starting ", executable, " ...");
    // The command line names the current executable. A previous build put back during RunOnTrial
    // gets that same name, so the line still fits the second start.
    const std::string command_line = IdeCommandLine(executable, request.ide_parameters, request.file_names, start);
    const std::optional<RunOutcome> run = RunOnTrial(*chosen.folder, command_line, splash);
    // No outcome means the user chose Stop or the failure is already reported, so nothing more is
    // shown here. An outcome that is a failure is reported first, and only then is a restart
    // considered.
    if (!run || ReportFailedRun(*run, executable)) return kFailureExitStatus;
    if (!run->RestartRequested() || !MayRestart(*run, quick_restarts)) return 0;
  }
}

void TCorvaneManager::WaitForPreviousIde(std::int32_t process_id) {
  const EarlierProcess previous = platform_.processes.OpenEarlierProcess(process_id);
  if (previous.started_later) {
    // The IDE that asked has ended, and its id went to a program started
    // since: waiting for that one would wait for the wrong program.
    Log().Say("Process %s started after this launcher: not the IDE that asked for this start, not waited for",
              {std::to_string(process_id)});
    return;
  }
  if (!previous.process) return;
  WaitTelling(
      platform_.dialogs, [&previous](std::uint32_t wait_ms) { return previous.process->WaitForEnd(wait_ms); },
      [process_id] {
        return FormatText("Waiting for the previous DuvirADI (process %s) to end.", {std::to_string(process_id)});
      });
}

LockHolder TCorvaneManager::Me() {
  const auto variable = [this](const char* name) { return platform_.environment.Variable(name).value_or("?"); };
  // A variable that is not set becomes "?", because ReadLockFileText takes an empty machine name
  // for no holder at all. The last field stays empty here; BuildFolder::Lock fills it in for each
  // lock.
  return {variable("COMPUTERNAME"), variable("USERNAME"), std::to_string(platform_.processes.OwnProcessId()), {}};
}

DebugLine TCorvaneManager::Log() {
  // The function returned holds a pointer to this manager, and each BuildFolder stores a copy, so
  // the manager must outlive them. It does: the folders are locals of RunUntilDone.
  return [this](std::string_view line) { debug_output_.WriteDebugLine({line}); };
}

bool TCorvaneManager::SwapPendingBuilds(Folders folders) {
  // A folder that serves as both is visited twice; a second visit that puts nothing in place
  // leaves the first visit's note standing. A swap that says to stop in the installed folder ends
  // the launcher before the custom one is looked at.
  for (BuildFolder* folder : {&folders.installed, &folders.custom}) {
    const SwapOutcome swapped = SwapPendingBuild(*folder, platform_.dialogs);
    if (swapped.status != SwapStatus::kGoOn) return false;
    // Noted even when the build's identity is unknown: TakeTrial then still reports the build as
    // on trial, which the folder's record could not tell without an identity.
    if (swapped.put_in_place) folder->PutInPlaceHere(swapped.build);
  }
  return true;
}

std::string TCorvaneManager::DateText(const std::optional<FileTime>& time) {
  if (!time) return {};
  RegionalFormats& formats = platform_.formats;
  std::string text = formats.ShortDateText(*time);
  // A time of 00:00:00 gives the date alone, 00:00:01 gives both. An unknown time has already
  // returned empty text.
  if (time->hour != 0 || time->minute != 0 || time->second != 0) {
    text += ' ' + formats.LongTimeText(*time);
  }
  return text;
}

TCorvaneManager::Chosen TCorvaneManager::ChooseExecutable(Folders folders) {
  FileSystem& files = platform_.files;
  Dialogs& dialogs = platform_.dialogs;
  const std::string& default_executable = folders.installed.Executables().current;
  const std::string& custom_executable = folders.custom.Executables().current;
  // Another launcher may have begun to put a build back since the swap
  // looked: what is in place counts once it is done.
  const std::optional<bool> default_exists = HasCurrentBuild(folders.installed, dialogs);
  // No answer is not the same as no build: it ends the choice at once, and the caller turns
  // kNotFound into the failure status.
  if (!default_exists) return {Choice::kNotFound};
  const std::optional<bool> custom_exists = HasCurrentBuild(folders.custom, dialogs);
  if (!custom_exists) return {Choice::kNotFound};

  if (*default_exists && *custom_exists) {
    const auto default_age = files.FileAge(default_executable);
    const auto custom_age = files.FileAge(custom_executable);
    // The user is asked only when both dates are known and the custom build is strictly older.
    // With stamps 100 for custom and 200 for default the question comes; with 200 and 200, or a
    // date that can't be read, custom starts unasked. One folder serving as both compares equal
    // with itself, so it brings no question either.
    const bool custom_is_older = default_age && custom_age && custom_age->Stamp() < default_age->Stamp();
    if (!custom_is_older) {
      return {Choice::kChosen, &folders.custom};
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
    if (answer == ModalResult::kYes) return {Choice::kChosen, &folders.installed};
    if (answer == ModalResult::kNo) return {Choice::kChosen, &folders.custom};
    // Any answer but the two starts counts as declining, which ends the launcher with status 0,
    // not as a failure.
    return {Choice::kDeclined};
  }
  if (*default_exists) {
    return {Choice::kChosen, &folders.installed};
  }
  if (*custom_exists) {
    // The message's words are fixed, "customexecutable" run together included.
    dialogs.Show({"System default is missing",
                  "The system default DuvirADI executable \"" + default_executable +
                      "\" is missing, but your customexecutable is still there:\r" + custom_executable +
                      "\rThis will be started ...",
                  DialogKind::kInformation,
                  {{ModalResult::kOk, ""}}});
    return {Choice::kChosen, &folders.custom};
  }
  ShowErrorDialog(dialogs, "File not found", "Can't find the DuvirADI executable " + default_executable,
                  ModalResult::kAbort);
  return {Choice::kNotFound};
}

}  // namespace duviradi
