#pragma once

#include <string>

#include "platform/Environment.h"

namespace duviradi {

// Expands a file name against the process's current directory and the
// current directories it keeps for other drives.
std::string ExpandFileName(Environment& environment, const std::string& path);

}  // namespace duviradi
