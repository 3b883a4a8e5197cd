/*
 * Builds the launcher's long-lived parts from one platform and runs them in order: the request is
 * read first, which also settles the debug log's file, and then a manager runs it.
 */
#include "launcher/LauncherWiring.h"

#include "platform/ExpandFileName.h"
#include "platform/FailureReport.h"

namespace duviradi {

// The configuration's callback writes through debug_output_, so that member must stay declared
// before primary_config_, as launcher_path_ must before both.
LauncherWiring::LauncherWiring(Platform& platform, DebugOutput::Sink standard_output)
    : platform_(platform),
      arguments_(SplitCommandLine(platform.environment.CommandLine())),
      launcher_path_(platform.environment),
      debug_output_(platform.files, platform.dialogs, std::move(standard_output)),
      primary_config_(platform.environment, launcher_path_,
                      [this](std::string_view line) { debug_output_.WriteDebugLine({line}); }) {}

LauncherRequest LauncherWiring::ReadRequest() {
  const LauncherOptionSources sources{
      arguments_,
      [this](const std::string& argument) {
        return platform_.files.FileExists(ExpandFileName(platform_.environment, argument));
      },
      [this] { return primary_config_.GetPrimaryConfigPath(); },
      debug_output_,
  };
  LauncherRequest request = ReadLauncherOptions(sources);
  // Only the finished request says which log was asked for, so the file is set after the options
  // are read.
  debug_output_.UseLogFile(DebugLogFile(request.debug_log, platform_.environment, launcher_path_));
  return request;
}

int RunLauncherProgram(Platform& platform) {
  LauncherWiring launcher(platform);
  platform.windows.SetTitle("Start DuvirADI");
  return RunReportingFailure(platform.dialogs, [&] {
    const LauncherRequest request = launcher.ReadRequest();
    return launcher.MakeManager().Run(request);
  });
}

}  // namespace duviradi
