#pragma once

// Which programs hold files open, as Windows' Restart Manager lists them.
// Asked only after a file step failed, so rstrtmgr.dll is loaded then and
// never at a start. The list looks at every process and can take long on a
// busy machine: the caller waits `wait_ms` at most and gets nothing after
// that, while the question finishes on its own.

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

inline constexpr DWORD kHoldersWaitMs = 500;

// Who holds `paths`, asked of the system by a thread of its own.
using HoldersQuestion = std::vector<FileHolder> (*)(const std::vector<std::wstring>& paths);
std::vector<FileHolder> AskRestartManager(const std::vector<std::wstring>& paths);

// `ask` answers the question; the Restart Manager unless a test stands in.
std::vector<FileHolder> HoldersOf(const std::vector<std::string>& paths, DWORD wait_ms = kHoldersWaitMs,
                                  HoldersQuestion ask = AskRestartManager);

}  // namespace duviradi::win32
