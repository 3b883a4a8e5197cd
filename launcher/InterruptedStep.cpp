#include "launcher/InterruptedStep.h"

#include "base/Text.h"

namespace duviradi {

SwapStatus MendInterruptedStep(BuildFolder& folder, Dialogs& dialogs) {
  const auto& [pending, current, previous] = folder.Executables();
  if (folder.Has(current) || !folder.Has(previous)) return SwapStatus::kGoOn;
  folder.Log().Say("No build under \"%s\": putting the previous build \"%s\" back", {current, previous});
  if (const FileResult renamed = folder.PutPreviousBack(); !renamed) {
    return ReportSwapFailure(dialogs, FormatText(kCantRename, {previous, current, renamed.text}));
  }
  // The build that worked before is not on trial; a record left by the
  // interrupted step names another build.
  folder.EndTrial();
  return SwapStatus::kGoOn;
}

std::optional<bool> HasCurrentBuild(BuildFolder& folder, Dialogs& dialogs) {
  const auto& [pending, current, previous] = folder.Executables();
  if (folder.Has(current)) return true;
  if (!folder.Has(previous)) return false;
  const std::unique_ptr<FolderLock> lock = folder.Lock("putting the previous build back");
  if (MendInterruptedStep(folder, dialogs) != SwapStatus::kGoOn) return std::nullopt;
  return folder.Has(current);
}

}  // namespace duviradi
