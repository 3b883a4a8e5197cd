#pragma once

// The IDE's command line, made in this one place.

#include <optional>
#include <string>

#include "base/Text.h"
#include "cmdline/OptionNames.h"

namespace duviradi {

// Which start of the IDE a command line is for: the file names the user
// opened go to the first start only, not again after a restart.
enum class IdeStart { kFirst, kAgain };

// The executable (quoted when it holds a blank), the launcher's fixed flags,
// a blank and each parameter as read, then a blank; on the first start
// the file names follow, joined by blanks and each quoted when it needs
// it, then " --debug-log=".
std::string IdeCommandLine(const std::string& executable, const StringList& ide_parameters,
                           const std::optional<StringList>& file_names, IdeStart start);

}  // namespace duviradi
