#pragma once

// The entry of a launcher held for a test: the launcher as shipped, with
// some of its seams replaced by the test's own (HeldSplashLauncher.cpp,
// HeldSwapLauncher.cpp, HeldWaitLauncher.cpp).

#include "launcher/LauncherWiring.h"
#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Win32Platform.h"
#include "splash/Splash.h"

namespace duviradi::testkit {

struct ReplacedSeams {
  FileSystem* files = nullptr;
  Processes* processes = nullptr;
  Locks* locks = nullptr;
  WindowSystem* windows = nullptr;
};

// The shipped platform with the seams `with` names in place of its own.
inline Platform Replacing(Platform& shipped, const ReplacedSeams& with) {
  return {with.files != nullptr ? *with.files : shipped.files,
          shipped.environment,
          shipped.formats,
          shipped.clock,
          with.processes != nullptr ? *with.processes : shipped.processes,
          with.locks != nullptr ? *with.locks : shipped.locks,
          shipped.dialogs,
          with.windows != nullptr ? *with.windows : shipped.windows,
          shipped.pictures,
          shipped.idle};
}

// Sets the program up as the shipped entry does, then hands the shipped
// platform to `run`, which runs the launcher on the seams it replaces.
template <class Run>
int HeldLauncherMain(Run run) {
  win32::LoadLibrariesFromTheSystemFolderOnly();
  RegisterSplashResources();
  win32::Win32Platform win32;
  return run(win32.Seams());
}

}  // namespace duviradi::testkit
