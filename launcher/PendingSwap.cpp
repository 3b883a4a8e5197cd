#include "launcher/PendingSwap.h"

#include "base/Text.h"
#include "launcher/InterruptedStep.h"
#include "launcher/ProgramImage.h"
#include "platform/FailureReport.h"

namespace duviradi {
namespace {

// What the file under the pending name turned out to be.
enum class PendingBuild {
  kProgram,   // a whole program, or unreadable for a reason the rename reports
  kSetAside,  // not a whole program: renamed out of the way, the user told
  kHeld,      // another program keeps it from being read, even after waiting
};

PendingBuild CheckPendingBuild(BuildFolder& folder, Dialogs& dialogs, FileResult& read) {
  const std::string& pending = folder.Executables().pending;
  FileHead head;
  read = folder.ReadPendingHead(kProgramHeadBytes, head);
  // Headers the file places further on are read where they are: first the
  // file header, then the section table it announces.
  for (int reads = 0; read && reads < 2; ++reads) {
    const std::size_t needed = ProgramHeadersSize(head.bytes);
    if (needed <= head.bytes.size() || needed > head.size || needed > kProgramHeadBytesAtMost) break;
    read = folder.ReadPendingHead(needed, head);
  }
  if (!read) {
    // Unreadable for another reason than being held: the rename reports why.
    return read.error == FileError::kInUse ? PendingBuild::kHeld : PendingBuild::kProgram;
  }
  const auto problem = ProgramImageProblem(head.bytes, head.size);
  if (!problem) return PendingBuild::kProgram;
  const std::string set_aside = pending + ".incomplete";
  const FileResult moved = folder.SetPendingAside(set_aside);
  const std::string outcome = moved ? FormatText("It was renamed to \"%s\".", {set_aside})
                                    : FormatText("It could not be renamed to \"%s\": %s", {set_aside, moved.text});
  ShowErrorDialog(dialogs, "New build not used",
                  FormatText("The new build \"%s\" is not a complete program (%s).\r%s The current build is started.",
                             {pending, *problem, outcome}));
  return PendingBuild::kSetAside;
}

// One try at the folder's pending build: what it came to, or the step that failed.
struct Attempt {
  SwapOutcome outcome;
  std::optional<SwapFailure> failure;
};

Attempt PutPendingInPlace(BuildFolder& folder, Dialogs& dialogs) {
  const auto& [pending, current, previous] = folder.Executables();
  folder.RemovePreviousMovedAside();
  FileResult read;
  switch (CheckPendingBuild(folder, dialogs, read)) {
    case PendingBuild::kSetAside:
      return {};
    case PendingBuild::kHeld:
      // Still held after waiting (a build tool still writing it, a scanner):
      // reported before anything has moved, so every build stays where it was.
      return {{}, SwapFailure{FormatText(kCantRename, {pending, current, read.text}), read.error, {pending}}};
    case PendingBuild::kProgram:
      break;
  }

  // A pending entry that is the current build itself (a hard or symbolic
  // link a build script made to its output) is no new build: swapping it
  // would move the current build aside as the previous one and lose the
  // real previous build.
  const std::optional<std::string> incoming = folder.IdentityOf(pending);
  if (incoming && incoming == folder.IdentityOf(current)) {
    folder.Log().Say("\"%s\" is the current build itself, not a new one: nothing is put in place", {pending});
    return {};
  }

  // On trial before its first start, whoever starts it: the record is
  // written before anything moves, so a launcher killed at any step leaves
  // either the pending build (the next swap writes the record anew) or the
  // build in place with its record.
  if (incoming) {
    folder.BeginTrial(*incoming);
  } else {
    folder.Log().Say("The system can't tell which file \"%s\" is: only this launcher will offer the previous build",
                     {pending});
  }
  if (auto failed = folder.MovePendingIntoPlace()) {
    folder.EndTrial();
    return {{}, std::move(failed)};
  }
  return {{SwapStatus::kGoOn, true, folder.IdentityOf(current)}, std::nullopt};
}

}  // namespace

SwapOutcome SwapPendingBuild(BuildFolder& folder, Dialogs& dialogs) {
  const auto& [pending, current, previous] = folder.Executables();
  // Which file the pending build is, so that this launcher knows it again if
  // another one puts it in place while this one waits for the folder.
  const bool pending_seen = folder.Has(pending);
  if (!pending_seen && folder.HasFolder(pending)) {
    folder.Log().Say("\"%s\" is a folder, not a new build: nothing is put in place", {pending});
  }
  std::optional<std::string> pending_build;
  if (pending_seen) {
    pending_build = folder.IdentityOf(pending);
  } else if (folder.Has(current) || !folder.Has(previous)) {
    return {};
  }

  // Held while the user answers a failure too: other launchers of the same
  // folder wait for the answer instead of failing beside it.
  const std::unique_ptr<FolderLock> lock = folder.Lock("putting a new build in place");
  if (!folder.Has(pending)) {
    const SwapStatus mended = MendInterruptedStep(folder, dialogs);
    if (mended != SwapStatus::kGoOn || !pending_seen) return {mended};
    // Another launcher dealt with the build while this one waited: put in
    // place, it is as new for this launcher as for that one; set aside, not.
    const std::optional<std::string> build = folder.IdentityOf(current);
    return {SwapStatus::kGoOn, pending_build.has_value() && build == pending_build, build};
  }
  for (;;) {
    const Attempt attempt = PutPendingInPlace(folder, dialogs);
    if (!attempt.failure) return attempt.outcome;
    const SwapFailure& failure = *attempt.failure;
    // Without a build in place there is nothing to start instead: the
    // failure is reported as it stands.
    if (!folder.Has(current)) return {ReportSwapFailure(dialogs, failure.message)};
    const std::vector<FileHolder> holders =
        failure.error == FileError::kInUse ? folder.HoldersOf(failure.files) : std::vector<FileHolder>{};
    switch (dialogs.Show(SwapFailureQuestion(failure, holders))) {
      case ModalResult::kRetry:
        // Gone meanwhile (the user removed it): the build in place starts.
        if (!folder.Has(pending)) return {SwapStatus::kGoOn, false, folder.IdentityOf(current)};
        continue;
      case ModalResult::kIgnore:
        // The pending build stays where it is for a later start.
        folder.Log().Say("Starting the build in place; \"%s\" stays pending", {pending});
        return {SwapStatus::kGoOn, false, folder.IdentityOf(current)};
      default:
        return {SwapStatus::kStop};
    }
  }
}

}  // namespace duviradi
