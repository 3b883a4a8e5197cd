#pragma once

// A swap step that failed with the current build still in place is a
// question, not a dead end: try again, start the build in place, or stop.
// Its text is the failure's, followed by who holds the file when the system
// can tell, or by the plain fact that this user may not change the folder.

#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

namespace duviradi {

struct SwapFailure {
  std::string message;  // "Can't rename …" or "Can't delete …", with the system's text
  FileError error = FileError::kOther;
  std::vector<std::string> files;  // the files the failed step touched
};

// "Held by: A (process 1), B (process 2)": a few by name, the others counted.
std::string HeldByLine(const std::vector<FileHolder>& holders);

// The question after `failure`: [Try again] (kRetry, the default), [Start
// current build] (kIgnore), [Stop] (kAbort). A failure denied by the system
// names the folder of the first file the step touched.
Dialog SwapFailureQuestion(const SwapFailure& failure, const std::vector<FileHolder>& holders);

}  // namespace duviradi
