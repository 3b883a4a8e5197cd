#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Text.h"
#include "cmdline/DebugOutput.h"

namespace duviradi {

struct LauncherOptionSources {
  // The process's arguments; argument 0, the launcher itself, is not read.
  const StringList& arguments;
  // Whether an argument names an existing file that is not a directory.
  std::function<bool(const std::string&)> names_existing_file;
  // The primary configuration directory, asked once for each "--debug".
  std::function<std::string()> primary_config_path;
  DebugOutput& debug_output;
};

// Sorts the launcher's arguments: its own options act here, existing files
// are set aside for the file-name text, everything else is appended to
// `IdeParameters` (items with a blank end up enclosed in double quotes).
void ReadLauncherOptions(const LauncherOptionSources& sources, StringList& IdeParameters,
                         std::int32_t& PreviousProcessId, bool& SplashWanted);

// Optional blanks or tabs, an optional sign, then decimal digits, within
// the 32-bit signed range; nothing may follow.
std::optional<std::int32_t> ParseProcessId(std::string_view text);

}  // namespace duviradi
