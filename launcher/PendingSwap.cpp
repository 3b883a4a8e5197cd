#include "launcher/CorvaneManager.h"

#include "config/WindowsPath.h"

namespace duviradi {

int TCorvaneManager::ReportSwapFailure(const std::string& message) {
  platform_.application.ShowDialog({"", message, DialogKind::kError, {{kMrOk, ""}}});
  return kMrAbort;
}

int TCorvaneManager::SwapPendingExecutable(const std::string& directory) {
  FileSystem& files = platform_.files;
  const std::string pending = JoinPath(directory, "app/duviradi.new.exe");
  const std::string current = JoinPath(directory, "app/duviradi.exe");
  const std::string previous = JoinPath(directory, "app/duviradi.old.exe");
  constexpr std::string_view kCantRename = "Can't rename \"%s\" to \"%s\"\r%s";

  if (!files.FileExists(pending)) return kMrOk;
  if (files.FileExists(current)) {
    if (files.FileExists(previous) && !files.RemoveFile(previous)) {
      return ReportSwapFailure(
          FormatText("Can't delete \"%s\"\r%s", {previous, files.LastErrorText()}));
    }
    if (!files.RenameFile(current, previous)) {
      return ReportSwapFailure(FormatText(kCantRename, {current, previous, files.LastErrorText()}));
    }
  }
  if (!files.RenameFile(pending, current)) {
    return ReportSwapFailure(FormatText(kCantRename, {pending, current, files.LastErrorText()}));
  }
  return kMrOk;
}

}  // namespace duviradi
