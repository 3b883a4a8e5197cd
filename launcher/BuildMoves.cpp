// The renames that bring another build under a folder's current name.

#include "base/Text.h"
#include "launcher/BuildFolder.h"

namespace duviradi {

std::optional<SwapFailure> BuildFolder::MoveIntoPlace(const std::string& incoming, const std::string& kept,
                                                      KeptFile kept_file) {
  const std::string& current = executables_.current;
  const bool had_current = files_.FileExists(current);
  if (had_current) {
    if (files_.FileExists(kept)) {
      const FileResult cleared =
          kept_file == KeptFile::kMayBeRunning ? patient_.RemoveOrMoveAside(kept) : patient_.Remove(kept);
      if (!cleared)
        return SwapFailure{FormatText("Can't delete \"%s\"\r%s", {kept, cleared.text}), cleared.error, {kept}};
    }
    if (const FileResult renamed = patient_.Rename(current, kept); !renamed) {
      return SwapFailure{FormatText(kCantRename, {current, kept, renamed.text}), renamed.error, {current, kept}};
    }
  }
  if (const FileResult renamed = patient_.Rename(incoming, current); !renamed) {
    SwapFailure failure{FormatText(kCantRename, {incoming, current, renamed.text}), renamed.error, {incoming, current}};
    // What was in place goes back under its usual name, patiently: a
    // scanner may hold it for a moment too.
    if (had_current) {
      if (const FileResult back = patient_.Rename(kept, current); !back) {
        failure.message += FormatText("\rThe folder has no current build now; the working build is \"%s\".",
                                      {executables_.previous});
      }
    }
    return failure;
  }
  return std::nullopt;
}

std::optional<SwapFailure> BuildFolder::MovePendingIntoPlace() {
  return MoveIntoPlace(executables_.pending, executables_.previous, KeptFile::kMayBeRunning);
}

std::optional<SwapFailure> BuildFolder::MovePreviousBack() {
  return MoveIntoPlace(executables_.previous, executables_.current + ".failed", KeptFile::kNotRunning);
}

FileResult BuildFolder::SetPendingAside(const std::string& aside) {
  FileResult moved;
  if (files_.FileExists(aside)) moved = patient_.Remove(aside);
  if (moved) moved = patient_.Rename(executables_.pending, aside);
  return moved;
}

}  // namespace duviradi
