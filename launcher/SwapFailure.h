#pragma once

// A swap step that failed with the current build still in place is a
// question, not a dead end: try again, start the build in place, or stop.
// Its text is the failure's, followed by who holds the file when the system
// can tell, or by the plain fact that this user may not change the folder.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

namespace duviradi {

// Whether the launcher goes on to start a build after a swap.
enum class SwapStatus {
  kGoOn,  // the pending build is in place, there was none, or the user chose the build in place
  kStop,  // the user chose Stop, or a failure left nothing to start (end with status 1)
};

inline constexpr std::string_view kCantRename = "Can't rename \"%s\" to \"%s\"\r%s";

struct SwapFailure {
  std::string message;  // "Can't rename …" or "Can't delete …", with the system's text
  FileError error = FileError::kOther;
  std::vector<std::string> files;  // the files the failed step touched
};

// A failure that leaves nothing to ask about: the user is told, the launcher stops.
SwapStatus ReportSwapFailure(Dialogs& dialogs, const std::string& message);

// "Held by: A (process 1), B (process 2)": a few by name, the others counted.
std::string HeldByLine(const std::vector<FileHolder>& holders);

// The question after `failure`: [Try again] (kRetry, the default), [Start
// current build] (kIgnore), [Stop] (kAbort). A failure denied by the system
// names the folder of the first file the step touched.
Dialog SwapFailureQuestion(const SwapFailure& failure, const std::vector<FileHolder>& holders);

}  // namespace duviradi
