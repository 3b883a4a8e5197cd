// Reference: starts the program named by its argument and waits. The floor.
// Built a second time as bare-query (BARE_SHELL_QUERY): then it first asks
// the shell for the local application-data folder, as the launcher with
// "--nsc" must, and nothing else.
#include "bench/BareCommon.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
#ifdef BARE_SHELL_QUERY
  AskTheShellForLocalAppData();
#endif
  return SpawnAndWait(argv[1]);
}
