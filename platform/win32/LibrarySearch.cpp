#include "platform/win32/LibrarySearch.h"

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

void LoadLibrariesFromTheSystemFolderOnly() {
  // Looked up rather than linked: a Windows 7 without the update that
  // brought the call still starts the launcher, only without this guard.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const auto set_default = ProcAddress<SetDefaultDllDirectoriesFunction>(kernel32, "SetDefaultDllDirectories");
  constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  if (set_default != nullptr) set_default(kSearchSystem32);
}

}  // namespace duviradi::win32
