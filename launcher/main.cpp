// Program entry: builds the Windows platform and hands it to the launcher,
// which shows a failure at its one boundary and ends with status 1.

#include "launcher/LauncherWiring.h"
#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Win32Platform.h"
#include "splash/Splash.h"

int main() {
  using namespace duviradi;
  win32::LoadLibrariesFromTheSystemFolderOnly();
  RegisterSplashResources();
  win32::Win32Platform win32;
  return RunLauncherProgram(win32.Seams());
}
