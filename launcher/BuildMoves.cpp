/*
 * Changes which executable stands under a folder's current name by renaming: the file there steps
 * aside to a kept name, then the incoming file takes its place. Both public functions run this one
 * routine with different names in the two parts. No lock is taken here, so the caller holds the
 * folder's lock across the call.
 */
#include "launcher/BuildMoves.h"

#include "base/Text.h"
#include "launcher/PatientFiles.h"

namespace duviradi {
namespace {

enum class KeptFile { kMayBeRunning, kNotRunning };

// Moves `incoming` to the current name, keeping what was there as `kept`.
std::optional<SwapFailure> MoveIntoPlace(BuildFolder& folder, const std::string& incoming, const std::string& kept,
                                         KeptFile kept_file) {
  FileSystem& files = folder.Files();
  PatientFiles& patient = folder.Patiently();
  const std::string& current = folder.Executables().current;
  // Noted before any rename: it decides whether there is a file to keep and, after a failed second
  // rename, whether there is one to put back. Without a current build, an earlier kept file stays
  // untouched.
  const bool had_current = files.FileExists(current);
  if (had_current) {
    if (files.FileExists(kept)) {
      const FileResult cleared =
          kept_file == KeptFile::kMayBeRunning ? patient.RemoveOrMoveAside(kept) : patient.Remove(kept);
      if (!cleared)
        return SwapFailure{FormatText("Can't delete \"%s\"\r%s", {kept, cleared.text}), cleared.error, {kept}};
    }
    if (const FileResult renamed = patient.Rename(current, kept); !renamed) {
      return SwapFailure{FormatText(kCantRename, {current, kept, renamed.text}), renamed.error, {current, kept}};
    }
  }
  if (const FileResult renamed = patient.Rename(incoming, current); !renamed) {
    SwapFailure failure{FormatText(kCantRename, {incoming, current, renamed.text}), renamed.error, {incoming, current}};
    // What was in place goes back under its usual name, patiently: a
    // scanner may hold it for a moment too.
    if (had_current) {
      if (const FileResult back = patient.Rename(kept, current); !back) {
        // The previous name is right for both callers: it is the kept file when a pending build
        // was moving in, and the incoming file, still unmoved, when the previous build was.
        failure.message += FormatText("\rThe folder has no current build now; the working build is \"%s\".",
                                      {folder.Executables().previous});
      }
    }
    return failure;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SwapFailure> MovePendingIntoPlace(BuildFolder& folder) {
  const IdeExecutables& builds = folder.Executables();
  return MoveIntoPlace(folder, builds.pending, builds.previous, KeptFile::kMayBeRunning);
}

std::optional<SwapFailure> MovePreviousBack(BuildFolder& folder) {
  const IdeExecutables& builds = folder.Executables();
  return MoveIntoPlace(folder, builds.previous, builds.current + ".failed", KeptFile::kNotRunning);
}

}  // namespace duviradi
