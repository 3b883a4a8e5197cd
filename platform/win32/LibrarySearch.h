#pragma once

namespace duviradi::win32 {

// Libraries that system code loads by bare name (uxtheme, dwmapi, version,
// ...) are then looked for in the system folder only, never beside the
// launcher, where anything may have been copied with it. Call it first.
void LoadLibrariesFromTheSystemFolderOnly();

}  // namespace duviradi::win32
