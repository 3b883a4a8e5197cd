#pragma once

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

// The function `name` of `library`, as the type it is declared with; nullptr
// when there is no library or it has no such function. The launcher looks
// up what an older Windows may lack, and what it loads only when needed.
template <class Function>
Function ProcAddress(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Libraries that system code loads by bare name (uxtheme, dwmapi, version,
// ...) are then looked for in the system folder only, never beside the
// launcher, where anything may have been copied with it. Call it first.
void LoadLibrariesFromTheSystemFolderOnly();

}  // namespace duviradi::win32
