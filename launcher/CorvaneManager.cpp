#include "launcher/CorvaneManager.h"

#include <exception>

#include "cmdline/IdeParameters.h"
#include "cmdline/LauncherOptions.h"
#include "cmdline/OptionNames.h"
#include "platform/ExpandFileName.h"
#include "splash/Splash.h"

namespace duviradi {

TCorvaneManager::TCorvaneManager(Platform& platform, LauncherPath& launcher_path, const StringList& arguments,
                                 DebugOutput& debug_output, PrimaryConfig& primary_config)
    : platform_(platform),
      launcher_path_(launcher_path),
      arguments_(arguments),
      debug_output_(debug_output),
      primary_config_(primary_config),
      swap_(platform.files, platform.clock, platform.locks, platform.dialogs,
            [&debug_output](std::string_view line) { debug_output.WriteDebugLine({line}); }) {}

ModalResult TCorvaneManager::SwapPendingExecutable(const std::string& directory) {
  return swap_.Run(directory).status == SwapStatus::kGoOn ? ModalResult::kOk : ModalResult::kAbort;
}

// The splash window, if it still exists, goes with the owned components.
TCorvaneManager::~TCorvaneManager() = default;

void TCorvaneManager::StartUp() {
  SplashForm = nullptr;
  Environment& environment = platform_.environment;
  const LauncherOptionSources sources{
      arguments_,
      [this, &environment](const std::string& argument) {
        return platform_.files.FileExists(ExpandFileName(environment, argument));
      },
      [this] { return primary_config_.GetPrimaryConfigPath(); },
      debug_output_,
  };
  LauncherRequest request = ReadLauncherOptions(sources);
  IdeParameters = std::move(request.ide_parameters);
  PreviousProcessId = request.previous_process_id;
  SplashWanted = request.splash_wanted;
  if (SplashWanted) ShowSplashWindow();
  if (request.pause) PumpMessagesFor(kPauseOptionMs);
  if (!request.primary_config_path.empty()) primary_config_.SetPrimaryConfigPath(request.primary_config_path);
  FileNamesText = BuildFileNameText(request.file_names);
}

void TCorvaneManager::ShowSplashWindow() {
  if (SplashForm == nullptr) {
    // The splash is a courtesy: a picture the system can't decode leaves it
    // out, as a window it can't make does, and the IDE starts all the same.
    try {
      SplashForm = &Create<TSplashForm>(platform_.windows, platform_.pictures, platform_.idle);
    } catch (const std::exception& error) {
      debug_output_.WriteDebugLine({"No splash: ", error.what()});
      return;
    }
  }
  SplashForm->Show();
  SplashForm->RepaintNow();
  platform_.windows.ProcessMessages();
}

void TCorvaneManager::WaitForPreviousProcess() {
  if (PreviousProcessId != 0) platform_.processes.WaitForProcessExit(PreviousProcessId);
}

void TCorvaneManager::PumpMessagesFor(std::int32_t milliseconds) {
  // More than the given time; the clock's pause sleeps until a message
  // comes, processes it and goes on sleeping, so nothing spins.
  if (milliseconds >= 0) platform_.clock.Pause(static_cast<std::uint32_t>(milliseconds) + 1);
}

void TCorvaneManager::ChildStarted(TCorvaneProcess& /*sender*/) {
  if (SplashForm != nullptr) {
    SplashForm->Hide();
    Destroy(SplashForm);
    SplashForm = nullptr;
  }
  platform_.windows.ProcessMessages();
}

}  // namespace duviradi
