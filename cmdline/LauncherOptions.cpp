#include "cmdline/LauncherOptions.h"

#include "base/WindowsPath.h"
#include "cmdline/OptionNames.h"

namespace duviradi {

std::optional<std::int32_t> ParseProcessId(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // One past INT32_MAX still fits, so that "-2147483648" parses; the
    // range check below refuses it without a sign.
    if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

LauncherRequest ReadLauncherOptions(const LauncherOptionSources& sources) {
  LauncherRequest request;
  StringList& parameters = request.ide_parameters;
  DebugOutput& log = sources.debug_output;
  bool debug_log_seen = false;
  for (std::size_t index = 1; index < sources.arguments.size(); ++index) {
    const std::string& argument = sources.arguments[index];
    if (argument == kDebugOption) {
      // Kept in UTF-8: the IDE gets its whole command line as Unicode.
      parameters.push_back(std::string(kDebugLogOption) + IncludeTrailingBackslash(sources.primary_config_path()) +
                           "debug.log");
    }
    // What the launcher itself takes from the arguments it passes on.
    if (EqualsIgnoringAsciiCase(argument, kPauseOption)) request.pause = true;
    if (StartsWith(argument, kPrimaryConfigPathOption)) {
      request.primary_config_path = argument.substr(kPrimaryConfigPathOption.size());
    }
    if (StartsWith(argument, kPrimaryConfigPathShortOption)) {
      request.primary_config_path = argument.substr(kPrimaryConfigPathShortOption.size());
    }
    if (StartsWith(argument, kDebugLogOption) && !debug_log_seen) {
      request.debug_log = argument.substr(kDebugLogOption.size());
      debug_log_seen = true;
    }
    // Every name goes to the first start, an existing file or not.
    if (!argument.empty() && argument[0] != '-') {
      if (!request.file_names) request.file_names.emplace();
      request.file_names->push_back(argument);
    }
    if (StartsWith(argument, kPreviousProcessOption)) {
      const auto id = ParseProcessId(std::string_view(argument).substr(kPreviousProcessOption.size()));
      if (!id) log.WriteDebugLine("Failed to parse %s", argument);
      request.previous_process_id = id.value_or(0);
      continue;
    }
    if (EqualsIgnoringAsciiCase(argument, kNoSplashOption) || EqualsIgnoringAsciiCase(argument, kNoSplashShortOption)) {
      request.splash_wanted = false;
      continue;
    }
    if ((argument.empty() || argument[0] != '-') && sources.names_existing_file(argument)) {
      log.WriteDebugLine("%s is a file", argument);
      continue;
    }
    log.WriteDebugLine("Adding \"%s\" as a parameter", argument);
    parameters.push_back(argument);
  }
  // The IDE splits its command line at every character from 1 to 32, so an
  // item holding any of them (a tab as much as a blank) stays one item only
  // in quotes; anything else goes on byte for byte.
  for (std::string& item : parameters) item = QuoteIdeItem(item);
  return request;
}

}  // namespace duviradi
