/*
 * Recovers a folder that has lost its current build but still has the previous one.
 * HasCurrentBuild looks without the lock and takes it only in that state, then hands over to
 * MendInterruptedStep. That one checks both names again, because another launcher may have
 * finished its moves during the wait.
 */
#include "launcher/InterruptedStep.h"

#include "base/Text.h"
#include "launcher/PatientFiles.h"

namespace duviradi {

SwapStatus MendInterruptedStep(BuildFolder& folder, Dialogs& dialogs) {
  const auto& [pending, current, previous] = folder.Executables();
  FileSystem& files = folder.Files();
  if (files.FileExists(current) || !files.FileExists(previous)) return SwapStatus::kGoOn;
  folder.Log().Say("No build under \"%s\": putting the previous build \"%s\" back", {current, previous});
  if (const FileResult renamed = folder.Patiently().Rename(previous, current); !renamed) {
    return ReportSwapFailure(dialogs, FormatText(kCantRename, {previous, current, renamed.text}));
  }
  // The build that worked before is not on trial; a record left by the
  // interrupted step names another build.
  folder.Trial().End();
  return SwapStatus::kGoOn;
}

std::optional<bool> HasCurrentBuild(BuildFolder& folder, Dialogs& dialogs) {
  const auto& [pending, current, previous] = folder.Executables();
  FileSystem& files = folder.Files();
  if (files.FileExists(current)) return true;
  if (!files.FileExists(previous)) return false;
  const std::unique_ptr<FolderLock> lock = folder.Lock("putting the previous build back");
  if (MendInterruptedStep(folder, dialogs) != SwapStatus::kGoOn) return std::nullopt;
  // Looked at afresh under the lock: kGoOn also comes back when the previous build vanished during
  // the wait, and the answer is then false.
  return files.FileExists(current);
}

}  // namespace duviradi
