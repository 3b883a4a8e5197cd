#pragma once

// The parameter string the IDE receives after its executable path.

#include <optional>
#include <string>

#include "base/Text.h"
#include "cmdline/OptionNames.h"

namespace duviradi {

// The fixed launcher flags (when asked for), then a blank and each item.
std::string BuildIdeParameters(const StringList& IdeParameters, bool AddLauncherFlags);

// Every argument after the launcher itself that is not empty and does not
// begin with "-"; nothing when none qualifies.
std::optional<StringList> CollectFileArguments(const StringList& arguments);

// The names joined by blanks, each quoted when it needs it, followed by
// " --debug-log=".
std::string BuildFileNameText(const std::optional<StringList>& file_names);

// The value of the last "--primary-config-path=" or "--pcp=" item, or empty.
std::string FindPrimaryConfigPathOption(const StringList& IdeParameters);

}  // namespace duviradi
