// Program entry: builds the Windows platform, hands it to the launcher and
// catches errors at this one boundary, so that a failure is shown to the
// user and ends the program with status 1.

#include "launcher/LauncherWiring.h"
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
  LauncherWiring launcher(platform);
  platform.windows.SetTitle("Start DuvirADI");
  platform.windows.Initialize();
  return RunReportingFailure(platform.dialogs, [&] {
    const std::unique_ptr<TCorvaneManager> manager = launcher.MakeManager();
    manager->StartUp();
    return manager->Run();
  });
}
