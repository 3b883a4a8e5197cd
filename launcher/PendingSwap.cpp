#include "launcher/CorvaneManager.h"
#include "launcher/IdeExecutables.h"

namespace duviradi {

ModalResult TCorvaneManager::ReportSwapFailure(const std::string& message) {
  platform_.dialogs.Show({"", message, DialogKind::kError, {{ModalResult::kOk, ""}}});
  return ModalResult::kAbort;
}

ModalResult TCorvaneManager::SwapPendingExecutable(const std::string& directory) {
  FileSystem& files = platform_.files;
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  constexpr std::string_view kCantRename = "Can't rename \"%s\" to \"%s\"\r%s";

  if (!files.FileExists(pending)) return ModalResult::kOk;
  if (files.FileExists(current)) {
    if (files.FileExists(previous) && !files.RemoveFile(previous)) {
      return ReportSwapFailure(FormatText("Can't delete \"%s\"\r%s", {previous, files.LastErrorText()}));
    }
    if (!files.RenameFile(current, previous)) {
      return ReportSwapFailure(FormatText(kCantRename, {current, previous, files.LastErrorText()}));
    }
  }
  if (!files.RenameFile(pending, current)) {
    return ReportSwapFailure(FormatText(kCantRename, {pending, current, files.LastErrorText()}));
  }
  return ModalResult::kOk;
}

}  // namespace duviradi
