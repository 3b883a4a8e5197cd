#include "base/Text.h"
#include "base/WindowsPath.h"
#include "launcher/CorvaneManager.h"
#include "launcher/IdeExecutables.h"
#include "launcher/PatientFiles.h"
#include "launcher/ProgramImage.h"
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
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (std::size_t i = 16; i > 0; --i, hash >>= 4) hex[i - 1] = kDigits[hash & 15];
  return "Local\\StartDuvirADI.Swap." + hex;
}

}  // namespace

ModalResult TCorvaneManager::ReportSwapFailure(const std::string& message) {
  ShowErrorDialog(platform_.dialogs, "", message);
  return ModalResult::kAbort;
}

TCorvaneManager::PendingBuild TCorvaneManager::CheckPendingBuild(const std::string& pending) {
  PatientFiles files(platform_.files, platform_.clock);
  auto head = files.ReadHead(pending, kProgramHeadBytes);
  // Headers the file places further on are read where they are: first the
  // file header, then the section table it announces.
  for (int reads = 0; head && reads < 2; ++reads) {
    const std::size_t needed = ProgramHeadersSize(head->bytes);
    if (needed <= head->bytes.size() || needed > head->size || needed > kProgramHeadBytesAtMost) break;
    head = files.ReadHead(pending, needed);
  }
  if (!head) {
    // Unreadable for another reason than being held: the rename reports why.
    return platform_.files.LastError() == FileError::kInUse ? PendingBuild::kHeld : PendingBuild::kProgram;
  }
  const auto problem = ProgramImageProblem(head->bytes, head->size);
  if (!problem) return PendingBuild::kProgram;
  const std::string set_aside = pending + ".incomplete";
  std::string outcome;
  if ((!platform_.files.FileExists(set_aside) || files.Remove(set_aside)) && files.Rename(pending, set_aside)) {
    outcome = FormatText("It was renamed to \"%s\".", {set_aside});
  } else {
    outcome = FormatText("It could not be renamed to \"%s\": %s", {set_aside, platform_.files.LastErrorText()});
  }
  ShowErrorDialog(platform_.dialogs, "New build not used",
                  FormatText("The new build \"%s\" is not a complete program (%s).\r%s The current build is started.",
                             {pending, *problem, outcome}));
  return PendingBuild::kSetAside;
}

ModalResult TCorvaneManager::OfferPreviousBuild(const std::string& directory, const std::string& what_happened) {
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  const ModalResult answer = platform_.dialogs.Show(
      {"New build failed",
       FormatText("The new build \"%s\" %s.\rStart the previous build again?", {current, what_happened}),
       DialogKind::kConfirmation,
       {{ModalResult::kYes, "Start previous"}, {ModalResult::kNo, "Stop"}}});
  // Closing the question stops, like Stop, and moves nothing.
  if (answer != ModalResult::kYes) return ModalResult::kAbort;
  PatientFiles files(platform_.files, platform_.clock);
  const std::string failed = current + ".failed";
  if (platform_.files.FileExists(failed) && !files.Remove(failed)) {
    return ReportSwapFailure(FormatText("Can't delete \"%s\"\r%s", {failed, platform_.files.LastErrorText()}));
  }
  if (!files.Rename(current, failed)) {
    return ReportSwapFailure(FormatText(kCantRename, {current, failed, platform_.files.LastErrorText()}));
  }
  if (!files.Rename(previous, current)) {
    const std::string message = FormatText(kCantRename, {previous, current, platform_.files.LastErrorText()});
    // The folder keeps an executable under its usual name, broken or not.
    platform_.files.RenameFile(failed, current);
    return ReportSwapFailure(message);
  }
  return ModalResult::kOk;
}

ModalResult TCorvaneManager::SwapPendingExecutable(const std::string& directory) {
  const auto [pending, current, previous] = IdeExecutables::In(directory);
  PatientFiles files(platform_.files, platform_.clock);
  put_in_place_ = false;
  if (!platform_.files.FileExists(pending)) return ModalResult::kOk;

  const std::unique_ptr<HeldLock> lock =
      platform_.locks.Acquire(SwapLockNameFor(directory, platform_.files.FolderIdentity(directory)));
  // Another launcher may have put the build in place while this one waited.
  if (!platform_.files.FileExists(pending)) return ModalResult::kOk;
  files.RemoveMovedAside(previous);
  switch (CheckPendingBuild(pending)) {
    case PendingBuild::kSetAside:
      return ModalResult::kOk;
    case PendingBuild::kHeld:
      // Still held after waiting (a build tool still writing it, a scanner):
      // reported before anything has moved, so every build stays where it was.
      return ReportSwapFailure(FormatText(kCantRename, {pending, current, platform_.files.LastErrorText()}));
    case PendingBuild::kProgram:
      break;
  }

  const bool had_current = platform_.files.FileExists(current);
  if (had_current) {
    if (platform_.files.FileExists(previous) && !files.RemoveOrMoveAside(previous)) {
      return ReportSwapFailure(FormatText("Can't delete \"%s\"\r%s", {previous, platform_.files.LastErrorText()}));
    }
    if (!files.Rename(current, previous)) {
      return ReportSwapFailure(FormatText(kCantRename, {current, previous, platform_.files.LastErrorText()}));
    }
  }
  if (!files.Rename(pending, current)) {
    const std::string message = FormatText(kCantRename, {pending, current, platform_.files.LastErrorText()});
    // Put the working build back, so the next start still has one.
    if (had_current) platform_.files.RenameFile(previous, current);
    return ReportSwapFailure(message);
  }
  put_in_place_ = true;
  return ModalResult::kOk;
}

}  // namespace duviradi
