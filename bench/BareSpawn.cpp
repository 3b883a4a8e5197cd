// Reference: starts the program named by its argument and waits. The floor.
#include "bench/BareCommon.h"

int wmain(int argc, wchar_t** argv) { return argc < 2 ? 2 : SpawnAndWait(argv[1]); }
