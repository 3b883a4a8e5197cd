#include "launcher/LauncherWiring.h"

#include "platform/FailureReport.h"

namespace duviradi {

LauncherWiring::LauncherWiring(Platform& platform, DebugOutput::Sink standard_output)
    : platform_(platform),
      arguments_(SplitCommandLine(platform.environment.CommandLine())),
      launcher_path_(platform.environment),
      debug_output_(platform.files, platform.environment, launcher_path_, platform.dialogs, arguments_,
                    std::move(standard_output)),
      primary_config_(platform.environment, launcher_path_,
                      [this](std::string_view line) { debug_output_.WriteDebugLine({line}); }) {}

std::unique_ptr<TCorvaneManager> LauncherWiring::MakeManager() {
  return std::make_unique<TCorvaneManager>(platform_, launcher_path_, arguments_, debug_output_, primary_config_);
}

int RunLauncherProgram(Platform& platform) {
  LauncherWiring launcher(platform);
  platform.windows.SetTitle("Start DuvirADI");
  return RunReportingFailure(platform.dialogs, [&] {
    const std::unique_ptr<TCorvaneManager> manager = launcher.MakeManager();
    manager->StartUp();
    return manager->Run();
  });
}

}  // namespace duviradi
