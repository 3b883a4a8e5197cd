#include "cmdline/IdeParameters.h"

#include <algorithm>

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
  // An empty log option ends the text: the IDE then uses its default log.
  return text + " " + std::string(kDebugLogOption);
}

namespace {

// The item as the user gave it: ReadLauncherOptions quotes exactly those
// items that hold a separator, so only such quotes are taken off.
std::string WithoutReaderQuotes(const std::string& item) {
  if (item.size() < 2 || item.front() != '"' || item.back() != '"') return item;
  const std::string inner = item.substr(1, item.size() - 2);
  return std::any_of(inner.begin(), inner.end(), IsArgumentSeparator) ? inner : item;
}

}  // namespace

std::string FindPrimaryConfigPathOption(const StringList& IdeParameters) {
  std::string result;
  for (const std::string& quoted : IdeParameters) {
    // "C:\Users\Jane Doe\cfg" reaches the IDE quoted; the launcher needs the folder.
    const std::string item = WithoutReaderQuotes(quoted);
    if (StartsWith(item, kPrimaryConfigPathOption)) result = item.substr(kPrimaryConfigPathOption.size());
    if (StartsWith(item, kPrimaryConfigPathShortOption)) result = item.substr(kPrimaryConfigPathShortOption.size());
  }
  return result;
}

}  // namespace duviradi
