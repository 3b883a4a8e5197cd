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

}  // namespace duviradi
