#include "cmdline/IdeParameters.h"

namespace duviradi {

std::string BuildIdeParameters(const StringList& IdeParameters, bool AddLauncherFlags) {
  std::string text = AddLauncherFlags ? std::string(kLauncherFlags) : std::string{};
  for (const std::string& item : IdeParameters) text += ' ' + item;
  return text;
}

std::optional<StringList> CollectFileArguments(const StringList& arguments) {
  std::optional<StringList> names;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty() || argument[0] == '-') continue;
    if (!names) names.emplace();
    names->push_back(argument);
  }
  return names;
}

std::string BuildFileNameText(const std::optional<StringList>& file_names) {
  std::string text;
  if (file_names) {
    for (const std::string& name : *file_names) {
      if (!text.empty()) text += ' ';
      text += QuoteFileName(name);
    }
  }
  return text + " --debug-log=";
}

std::string FindPrimaryConfigPathOption(const StringList& IdeParameters) {
  constexpr std::string_view kLong = "--primary-config-path=";
  constexpr std::string_view kShort = "--pcp=";
  std::string result;
  for (const std::string& item : IdeParameters) {
    if (StartsWith(item, kLong)) result = item.substr(kLong.size());
    if (StartsWith(item, kShort)) result = item.substr(kShort.size());
  }
  return result;
}

}  // namespace duviradi
