#include "cmdline/IdeParameters.h"

namespace duviradi {

std::string IdeCommandLine(const std::string& executable, const StringList& ide_parameters,
                           const std::optional<StringList>& file_names, IdeStart start) {
  std::string text = QuoteProgramPath(executable) + std::string(kLauncherFlags);
  for (const std::string& item : ide_parameters) text += ' ' + item;
  text += ' ';
  if (start == IdeStart::kAgain) return text;
  if (file_names) {
    for (std::size_t i = 0; i < file_names->size(); ++i) {
      if (i != 0) text += ' ';
      text += QuoteFileName((*file_names)[i]);
    }
  }
  // An empty log option ends the text: the IDE then uses its default log.
  return text + " " + std::string(kDebugLogOption);
}

}  // namespace duviradi
