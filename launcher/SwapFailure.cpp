#include "launcher/SwapFailure.h"

#include "base/Text.h"
#include "base/WindowsPath.h"
#include "platform/FailureReport.h"

namespace duviradi {
namespace {

// More names make the line longer than the dialog is wide.
constexpr std::size_t kHoldersNamed = 3;

std::string HolderText(const FileHolder& holder) {
  const std::string process = "process " + std::to_string(holder.process_id);
  return holder.name.empty() ? process : holder.name + " (" + process + ")";
}

}  // namespace

SwapStatus ReportSwapFailure(Dialogs& dialogs, const std::string& message) {
  ShowErrorDialog(dialogs, "", message);
  return SwapStatus::kStop;
}

std::string HeldByLine(const std::vector<FileHolder>& holders) {
  if (holders.empty()) return "";
  std::string line = "Held by: ";
  // Named in full up to the limit; one more than the limit would cost as
  // much room as its count.
  const std::size_t named = holders.size() <= kHoldersNamed + 1 ? holders.size() : kHoldersNamed;
  for (std::size_t i = 0; i < named; ++i) {
    if (i != 0) line += ", ";
    line += HolderText(holders[i]);
  }
  if (named < holders.size()) line += " and " + std::to_string(holders.size() - named) + " more";
  return line;
}

Dialog SwapFailureQuestion(const SwapFailure& failure, const std::vector<FileHolder>& holders) {
  std::string text = failure.message;
  if (const std::string held_by = HeldByLine(holders); !held_by.empty()) text += "\r" + held_by;
  if (failure.error == FileError::kDenied && !failure.files.empty()) {
    // The builds live in a subfolder: its part always ends in a separator.
    const std::string folder = WithBackslashes(DirectoryPart(failure.files.front()));
    text += FormatText("\rWindows doesn't let this user change files in \"%s\".",
                       {std::string_view(folder).substr(0, folder.size() - 1)});
  }
  return {"",
          text,
          DialogKind::kError,
          {{ModalResult::kRetry, "Try again", 't'},
           {ModalResult::kIgnore, "Start current build", 'c'},
           {ModalResult::kAbort, "Stop", 's'}},
          ModalResult::kRetry};
}

}  // namespace duviradi
