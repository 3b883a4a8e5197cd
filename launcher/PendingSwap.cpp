#include "launcher/PendingSwap.h"

#include "base/Text.h"
#include "base/WindowsPath.h"
#include "launcher/IdeExecutables.h"
#include "launcher/PatientFiles.h"
#include "launcher/ProgramImage.h"
#include "launcher/SwapFailure.h"
#include "platform/FailureReport.h"

namespace duviradi {
namespace {

constexpr std::string_view kCantRename = "Can't rename \"%s\" to \"%s\"\r%s";

// Two launchers started together (Explorer opening several files) would
// otherwise both move the same files. The name follows the folder, not the
// path it was reached by: a second drive letter or a short name of it gives
// the same lock. Where the system can't tell the folder's identity, the
// path without regard to letter case stands in.
std::string SwapLockNameFor(const std::string& directory, const std::optional<std::string>& identity) {
  if (identity) return "Local\\StartDuvirADI.Swap.id-" + *identity;
  std::string key = UpperAsciiText(WithBackslashes(directory));
  while (!key.empty() && key.back() == '\\') key.pop_back();
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: short, stable, no '\' in the name
  for (const unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  return "Local\\StartDuvirADI.Swap." + HexDigits(hash, 16, false);
}

}  // namespace

void PendingSwap::Say(std::string_view format, std::initializer_list<std::string_view> values) {
  if (debug_line_) debug_line_(FormatText(format, values));
}

SwapStatus PendingSwap::ReportSwapFailure(const std::string& message) {
  ShowErrorDialog(dialogs_, "", message);
  return SwapStatus::kStop;
}

PendingSwap::PendingBuild PendingSwap::CheckPendingBuild(const std::string& pending, FileResult& read) {
  PatientFiles files(files_, clock_);
  FileHead head;
  read = files.ReadHead(pending, kProgramHeadBytes, head);
  // Headers the file places further on are read where they are: first the
  // file header, then the section table it announces.
  for (int reads = 0; read && reads < 2; ++reads) {
    const std::size_t needed = ProgramHeadersSize(head.bytes);
    if (needed <= head.bytes.size() || needed > head.size || needed > kProgramHeadBytesAtMost) break;
    read = files.ReadHead(pending, needed, head);
  }
  if (!read) {
    // Unreadable for another reason than being held: the rename reports why.
    return read.error == FileError::kInUse ? PendingBuild::kHeld : PendingBuild::kProgram;
  }
  const auto problem = ProgramImageProblem(head.bytes, head.size);
  if (!problem) return PendingBuild::kProgram;
  const std::string set_aside = pending + ".incomplete";
  FileResult moved;
  if (files_.FileExists(set_aside)) moved = files.Remove(set_aside);
  if (moved) moved = files.Rename(pending, set_aside);
  const std::string outcome = moved ? FormatText("It was renamed to \"%s\".", {set_aside})
                                    : FormatText("It could not be renamed to \"%s\": %s", {set_aside, moved.text});
  ShowErrorDialog(dialogs_, "New build not used",
                  FormatText("The new build \"%s\" is not a complete program (%s).\r%s The current build is started.",
                             {pending, *problem, outcome}));
  return PendingBuild::kSetAside;
}

std::unique_ptr<HeldLock> PendingSwap::LockFolder(const std::string& directory) {
  return locks_.Acquire(SwapLockNameFor(directory, files_.FolderIdentity(directory)));
}

SwapStatus PendingSwap::PutPreviousBack(const std::string& directory) {
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  if (files_.FileExists(current) || !files_.FileExists(previous)) return SwapStatus::kGoOn;
  Say("No build under \"%s\": putting the previous build \"%s\" back", {current, previous});
  if (const FileResult renamed = PatientFiles(files_, clock_).Rename(previous, current); !renamed) {
    return ReportSwapFailure(FormatText(kCantRename, {previous, current, renamed.text}));
  }
  // The build that worked before is not on trial; a record left by the
  // interrupted step names another build.
  trial_.End(directory);
  return SwapStatus::kGoOn;
}

Fallback PendingSwap::OfferPreviousBuild(const std::string& directory, const std::string& what_happened,
                                         const std::optional<std::string>& failed_build, int stops_seen) {
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  // Said before the folder is taken: while another launcher's question
  // about it stands, this one waits here for its answer.
  Say("The new build \"%s\" %s: deciding what to start once no other launcher asks about it", {current, what_happened});
  const std::unique_ptr<HeldLock> lock = LockFolder(directory);
  // The folder as it is now counts: while this launcher waited, another one
  // may have answered the same question and put the previous build back.
  if (failed_build && files_.FileIdentity(current) != failed_build) {
    if (PutPreviousBack(directory) != SwapStatus::kGoOn) return Fallback::kStop;
    if (files_.FileExists(current)) {
      Say("Another build stands under \"%s\" now: starting it", {current});
      return Fallback::kStartCurrent;
    }
  }
  // Another launcher asked about this build while this one waited for the
  // folder, and the user said Stop: one answer for all who waited.
  if (const auto record = trial_.Read(directory);
      record && failed_build && record->build == *failed_build && record->stops > stops_seen) {
    Say("The new build \"%s\" was stopped by another launcher's question", {current});
    return Fallback::kStop;
  }
  if (!files_.FileExists(previous)) return Fallback::kNothingToGoBackTo;
  const ModalResult answer =
      dialogs_.Show({"New build failed",
                     FormatText("The new build \"%s\" %s.\rStart the previous build again?", {current, what_happened}),
                     DialogKind::kConfirmation,
                     {{ModalResult::kYes, "Start previous", 'p'}, {ModalResult::kNo, "Stop", 's'}}});
  // Closing the question stops, like Stop, and moves nothing; the build
  // stays on trial, so that a later start asks again.
  if (answer != ModalResult::kYes) {
    trial_.NoteStop(directory);
    return Fallback::kStop;
  }
  if (const auto failed = MoveIntoPlace(previous, current, current + ".failed", false, previous)) {
    ReportSwapFailure(failed->message);
    return Fallback::kStop;
  }
  trial_.End(directory);
  return Fallback::kStartCurrent;
}

SwapOutcome PendingSwap::Run(const std::string& directory) {
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  // Which file the pending build is, so that this launcher knows it again if
  // another one puts it in place while this one waits for the folder.
  const bool pending_seen = files_.FileExists(pending);
  if (!pending_seen && files_.DirectoryExists(pending)) {
    Say("\"%s\" is a folder, not a new build: nothing is put in place", {pending});
  }
  std::optional<std::string> pending_build;
  if (pending_seen) {
    pending_build = files_.FileIdentity(pending);
  } else if (files_.FileExists(current) || !files_.FileExists(previous)) {
    return {};
  }

  // Held while the user answers a failure too: other launchers of the same
  // folder wait for the answer instead of failing beside it.
  const std::unique_ptr<HeldLock> lock = LockFolder(directory);
  if (!files_.FileExists(pending)) {
    const SwapStatus put_back = PutPreviousBack(directory);
    if (put_back != SwapStatus::kGoOn || !pending_seen) return {put_back};
    // Another launcher dealt with the build while this one waited: put in
    // place, it is as new for this launcher as for that one; set aside, not.
    const std::optional<std::string> build = files_.FileIdentity(current);
    return {SwapStatus::kGoOn, pending_build.has_value() && build == pending_build, build};
  }
  for (;;) {
    std::optional<SwapFailure> failure;
    const SwapOutcome outcome = PutPendingInPlace(directory, failure);
    if (!failure) return outcome;
    // Without a build in place there is nothing to start instead: the
    // failure is reported as it stands.
    if (!files_.FileExists(current)) return {ReportSwapFailure(failure->message)};
    const std::vector<FileHolder> holders =
        failure->error == FileError::kInUse ? files_.HoldersOf(failure->files) : std::vector<FileHolder>{};
    switch (dialogs_.Show(SwapFailureQuestion(*failure, holders))) {
      case ModalResult::kRetry:
        // Gone meanwhile (the user removed it): the build in place starts.
        if (!files_.FileExists(pending)) return {SwapStatus::kGoOn, false, files_.FileIdentity(current)};
        continue;
      case ModalResult::kIgnore:
        // The pending build stays where it is for a later start.
        Say("Starting the build in place; \"%s\" stays pending", {pending});
        return {SwapStatus::kGoOn, false, files_.FileIdentity(current)};
      default:
        return {SwapStatus::kStop};
    }
  }
}

SwapOutcome PendingSwap::PutPendingInPlace(const std::string& directory, std::optional<SwapFailure>& failure) {
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  PatientFiles(files_, clock_).RemoveMovedAside(previous);
  FileResult read;
  switch (CheckPendingBuild(pending, read)) {
    case PendingBuild::kSetAside:
      return {};
    case PendingBuild::kHeld:
      // Still held after waiting (a build tool still writing it, a scanner):
      // reported before anything has moved, so every build stays where it was.
      failure = SwapFailure{FormatText(kCantRename, {pending, current, read.text}), read.error, {pending}};
      return {};
    case PendingBuild::kProgram:
      break;
  }

  // A pending entry that is the current build itself (a hard or symbolic
  // link a build script made to its output) is no new build: swapping it
  // would move the current build aside as the previous one and lose the
  // real previous build.
  const std::optional<std::string> incoming = files_.FileIdentity(pending);
  if (incoming && incoming == files_.FileIdentity(current)) {
    Say("\"%s\" is the current build itself, not a new one: nothing is put in place", {pending});
    return {};
  }

  // On trial before its first start, whoever starts it: the record is
  // written before anything moves, so a launcher killed at any step leaves
  // either the pending build (the next swap writes the record anew) or the
  // build in place with its record.
  if (incoming) {
    trial_.Begin(directory, *incoming);
  } else {
    Say("The system can't tell which file \"%s\" is: only this launcher will offer the previous build", {pending});
  }
  if (auto failed = MoveIntoPlace(pending, current, previous, true, previous)) {
    trial_.End(directory);
    failure = std::move(failed);
    return {};
  }
  return {SwapStatus::kGoOn, true, files_.FileIdentity(current)};
}

std::optional<SwapFailure> PendingSwap::MoveIntoPlace(const std::string& incoming, const std::string& current,
                                                      const std::string& kept, bool kept_may_be_running,
                                                      const std::string& working) {
  PatientFiles files(files_, clock_);
  const bool had_current = files_.FileExists(current);
  if (had_current) {
    if (files_.FileExists(kept)) {
      const FileResult cleared = kept_may_be_running ? files.RemoveOrMoveAside(kept) : files.Remove(kept);
      if (!cleared)
        return SwapFailure{FormatText("Can't delete \"%s\"\r%s", {kept, cleared.text}), cleared.error, {kept}};
    }
    if (const FileResult renamed = files.Rename(current, kept); !renamed) {
      return SwapFailure{FormatText(kCantRename, {current, kept, renamed.text}), renamed.error, {current, kept}};
    }
  }
  if (const FileResult renamed = files.Rename(incoming, current); !renamed) {
    SwapFailure failure{FormatText(kCantRename, {incoming, current, renamed.text}), renamed.error, {incoming, current}};
    // What was in place goes back under its usual name, patiently: a
    // scanner may hold it for a moment too.
    if (had_current) {
      if (const FileResult back = files.Rename(kept, current); !back) {
        failure.message += FormatText("\rThe folder has no current build now; the working build is \"%s\".", {working});
      }
    }
    return failure;
  }
  return std::nullopt;
}

}  // namespace duviradi
