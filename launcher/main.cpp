// Program entry: builds the Windows platform and hands it to the launcher,
// which shows a failure at its one boundary and ends with status 1.

#include <cstdlib>

#include "launcher/LauncherWiring.h"
#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Win32Platform.h"
#include "splash/Splash.h"

// The runtime's own end for an exception nothing catches writes its type,
// demangled, to a console this program does not have, and brings a C++ name
// demangler of its own into the program. Every failure is caught and shown
// at the program's one boundary (RunLauncherProgram): this end comes only
// with a fault in the runtime itself, and ends the program as abort does.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int main() {
  using namespace duviradi;
  win32::LoadLibrariesFromTheSystemFolderOnly();
  RegisterSplashResources();
  win32::Win32Platform win32;
  return RunLauncherProgram(win32.Seams());
}
