// How long asking who holds a file delays the swap's question: the Restart
// Manager's list for a file this program holds open, ROUNDS times.
//   holders_query.exe FOLDER ROUNDS
// Prints the median and the longest wait, and how many holders were named.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/FileHolders.h"
#include "platform/win32/Text.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string path = std::string(argv[1]) + "\\held.exe";
  const int rounds = std::atoi(argv[2]);
  const HANDLE held = CreateFileW(duviradi::win32::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> waits;
  std::size_t named = 0;
  for (int round = 0; round < rounds; ++round) {
    LARGE_INTEGER before{};
    LARGE_INTEGER after{};
    QueryPerformanceCounter(&before);
    named += duviradi::win32::HoldersOf({path}).size();
    QueryPerformanceCounter(&after);
    waits.push_back(static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                    static_cast<double>(frequency.QuadPart));
  }
  CloseHandle(held);
  DeleteFileW(duviradi::win32::Widen(path).c_str());
  std::sort(waits.begin(), waits.end());
  std::printf("holders asked %d times: median %.2f ms, longest %.2f ms (bound %lu ms); holders named: %zu\n", rounds,
              waits[waits.size() / 2], waits.back(), static_cast<unsigned long>(duviradi::win32::kHoldersWaitMs),
              named);
  return 0;
}
