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

// What the command line asks of the launcher beyond the IDE's parameters,
// read in the same one pass over the arguments.
struct LauncherRequest {
  bool pause = false;               // "-r" in any letter case: a pause before the first start
  std::string primary_config_path;  // the last "--primary-config-path=" or "--pcp=" value as given; empty: none
  // Every argument that is not empty and does not begin with "-", for the
  // first start's file names (an argument that names no file reaches the
  // IDE twice: as a parameter and as a name); nothing when there is none.
  std::optional<StringList> file_names;
};

// Sorts the launcher's arguments in one pass: its own options act here,
// existing files are set aside for the file-name text, everything else is
// appended to `IdeParameters` (items with a separator end up enclosed in
// double quotes), and what the launcher itself asked for is returned.
LauncherRequest ReadLauncherOptions(const LauncherOptionSources& sources, StringList& IdeParameters,
                                    std::int32_t& PreviousProcessId, bool& SplashWanted);

// Optional blanks or tabs, an optional sign, then decimal digits, within
// the 32-bit signed range; nothing may follow.
std::optional<std::int32_t> ParseProcessId(std::string_view text);

}  // namespace duviradi
