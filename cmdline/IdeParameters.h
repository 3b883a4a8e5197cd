#pragma once

// The parameter string the IDE receives after its executable path.

#include <optional>
#include <string>

#include "base/Text.h"
#include "cmdline/OptionNames.h"

namespace duviradi {

// The fixed launcher flags (when asked for), then a blank and each item.
std::string BuildIdeParameters(const StringList& IdeParameters, bool AddLauncherFlags);

// The names joined by blanks, each quoted when it needs it, followed by
// " --debug-log=".
std::string BuildFileNameText(const std::optional<StringList>& file_names);

// The IDE's whole command line, made in this one place: the executable
// (quoted when it holds a blank), the launcher's flags and the parameters,
// a blank, then the file-name text (empty after the first start).
std::string IdeCommandLine(const std::string& executable, const StringList& IdeParameters,
                           const std::string& FileNamesText);

}  // namespace duviradi
