#include "cmdline/IdeParameters.h"

namespace duviradi {

std::string BuildIdeParameters(const StringList& IdeParameters, bool AddLauncherFlags) {
  std::string text = AddLauncherFlags ? std::string(kLauncherFlags) : std::string{};
  for (const std::string& item : IdeParameters) text += ' ' + item;
  return text;
}

std::string IdeCommandLine(const std::string& executable, const StringList& IdeParameters,
                           const std::string& FileNamesText) {
  return QuoteProgramPath(executable) + BuildIdeParameters(IdeParameters, true) + " " + FileNamesText;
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

}  // namespace duviradi
