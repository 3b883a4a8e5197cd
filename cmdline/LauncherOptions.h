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

// Everything the command line asks for, read in one pass over the arguments.
struct LauncherRequest {
  // What the IDE receives of the arguments, in order; items with a
  // separator enclosed in double quotes.
  StringList ide_parameters;
  std::int32_t previous_process_id = 0;  // "--ferraide-pid=": wait for it first; 0: none
  bool splash_wanted = true;             // false for "--no-splash-screen" or "--nsc"
  bool pause = false;                    // "-r" in any letter case: a pause before the first start
  std::string primary_config_path;       // the last "--primary-config-path=" or "--pcp=" value as given; empty: none
  std::string debug_log;                 // the first "--debug-log=" value as given (DebugLogFile); empty: none
  // Every argument that is not empty and does not begin with "-", for the
  // first start's file names (an argument that names no file reaches the
  // IDE twice: as a parameter and as a name); nothing when there is none.
  std::optional<StringList> file_names;
};

// Sorts the launcher's arguments in one pass: its own options are taken
// here, existing files are set aside for the file-name text, everything else
// goes to the IDE's parameters.
LauncherRequest ReadLauncherOptions(const LauncherOptionSources& sources);

// Optional blanks or tabs, an optional sign, then decimal digits, within
// the 32-bit signed range; nothing may follow.
std::optional<std::int32_t> ParseProcessId(std::string_view text);

}  // namespace duviradi
