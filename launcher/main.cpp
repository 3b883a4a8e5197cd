// Program entry: builds the Windows platform, hands it to the launcher and
// catches errors at this one boundary, so that a failure is shown to the
// user and ends the program with status 1.

#include "base/Text.h"
#include "cmdline/DebugOutput.h"
#include "config/PrimaryConfig.h"
#include "launcher/CorvaneManager.h"
#include "platform/FailureReport.h"
#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Win32Platform.h"
#include "splash/Splash.h"

int main() {
  using namespace duviradi;
  win32::LoadLibrariesFromTheSystemFolderOnly();
  RegisterSplashResources();
  win32::Win32Platform win32;
  Platform& platform = win32.Seams();
  // Split once; the options, the file names and the debug log all read this list.
  const StringList arguments = SplitCommandLine(platform.environment.CommandLine());
  // Read once, on first need, for the debug log, the configuration folder and the installed IDE.
  LauncherPath launcher_path(platform.environment);
  DebugOutput debug_output(platform.files, platform.environment, launcher_path, platform.dialogs, arguments);
  PrimaryConfig primary_config(platform.environment, launcher_path,
                               [&debug_output](std::string_view line) { debug_output.WriteDebugLine({line}); });
  platform.windows.SetTitle("Start DuvirADI");
  platform.windows.Initialize();
  return RunReportingFailure(platform.dialogs, [&] {
    TCorvaneManager manager(platform, launcher_path, arguments, debug_output, primary_config);
    manager.StartUp();
    return manager.Run();
  });
}
