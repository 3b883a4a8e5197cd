#pragma once

// The entry of a launcher held for a test: the launcher as shipped, with
// some of its seams replaced by the test's own (HeldSplashLauncher.cpp,
// HeldSwapLauncher.cpp, HeldWaitLauncher.cpp).

#include <string>

#include "launcher/LauncherWiring.h"
#include "platform/win32/LibrarySearch.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Platform.h"
#include "splash/Splash.h"
#include "tests/support/EnvironmentVariable.h"

namespace duviradi::testkit {

// The folder of the handshake's files that `variable` names, with its
// backslash; "" when the variable is not set.
inline std::wstring HoldFolder(const wchar_t* variable) {
  const std::wstring folder = EnvironmentVariable(variable);
  return folder.empty() ? folder : folder + L"\\";
}

// Tells the test where the launcher stands: an empty file.
inline void Note(const std::wstring& file) {
  const win32::UniqueFileHandle note(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Holds the launcher's thread until the test writes `go`, or for a minute,
// so that a test that died holds nothing; `meanwhile` runs at each look.
// It sleeps between looks, never in a wait that handles messages or makes
// threads: what the launcher does while held is the test's to say.
template <class Meanwhile>
void HoldUntil(const std::wstring& go, Meanwhile meanwhile) {
  constexpr DWORD kLongestHoldMs = 60000;
  constexpr DWORD kLookMs = 5;
  for (DWORD waited = 0; waited < kLongestHoldMs && GetFileAttributesW(go.c_str()) == INVALID_FILE_ATTRIBUTES;
       waited += kLookMs) {
    meanwhile();
    Sleep(kLookMs);
  }
}
inline void HoldUntil(const std::wstring& go) {
  HoldUntil(go, [] {});
}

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
