// Reference: what any program that may show a dialog pays first (a hidden
// top-level window), then the same start and wait as bare-spawn.
#include "bench/BareCommon.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const HWND window = CreateHiddenWindow();
  const int status = SpawnAndWait(argv[1]);
  DestroyWindow(window);
  return status;
}
