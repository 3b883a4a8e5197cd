#include "launcher/BuildFolder.h"

#include <utility>

#include "base/Text.h"
#include "base/WindowsPath.h"
#include "launcher/ToldWait.h"

namespace duviradi {
namespace {

// The name follows the folder, not the path it was reached by: a second
// drive letter or a short name of it gives the same lock. Where the system
// can't tell the folder's identity, the path without regard to letter case
// stands in.
std::string SwapLockNameFor(const std::string& directory, const std::optional<std::string>& identity) {
  if (identity) return "Local\\StartDuvirADI.Swap.id-" + *identity;
  std::string key = UpperAsciiText(WithBackslashes(directory));
  while (!key.empty() && key.back() == '\\') key.pop_back();
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: short, stable, no '\' in the name
  for (const unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  return "Local\\StartDuvirADI.Swap." + HexDigits(hash, 16, false);
}

}  // namespace

BuildFolder::BuildFolder(std::string directory, FileSystem& files, Clock& clock, Locks& locks, Dialogs& dialogs,
                         LockHolder me, DebugLine debug_line)
    : directory_(std::move(directory)),
      executables_(IdeExecutables::In(directory_)),
      files_(files),
      patient_(files, clock),
      locks_(locks),
      dialogs_(dialogs),
      me_(std::move(me)),
      debug_line_(std::move(debug_line)),
      trial_(directory_, files, patient_, debug_line_) {}

std::unique_ptr<FolderLock> BuildFolder::Lock(std::string_view doing) {
  LockHolder me = me_;
  me.doing = doing;
  const std::string file = LockFileIn(directory_);
  std::unique_ptr<FolderLock> lock =
      locks_.Open(SwapLockNameFor(directory_, files_.FolderIdentity(directory_)), file, LockFileText(me));
  if (!lock) return nullptr;
  WaitTelling(
      dialogs_, [&lock](std::uint32_t wait_ms) { return lock->Take(wait_ms); },
      [&] { return WaitingForFolderText(ReadLockFileText(lock->Holder()), directory_); });
  if (!lock->FileFailure().empty()) {
    debug_line_.Say("Can't lock \"%s\" (%s): launchers of other sessions or machines are not kept out meanwhile",
                    {file, lock->FileFailure()});
  }
  return lock;
}

BuildFolder::TrialNow BuildFolder::TakeTrial() {
  const std::optional<TrialRecord> record = trial_.Read();
  if (const std::optional<PutInPlace> put_here = std::exchange(put_in_place_here_, std::nullopt)) {
    return {true, put_here->build, record ? record->stops : 0};
  }
  // Without a record there is no build on trial to look for.
  if (!record) return {};
  const std::optional<std::string> in_place = files_.FileIdentity(executables_.current);
  if (in_place == record->build) return {true, in_place, record->stops};
  return {};
}

void BuildFolder::RunLasted() {
  // The build that ran: the one this launcher put in place if it did, else
  // the one in place now. Another launcher may have put a newer build in
  // place meanwhile (a running program's file can be renamed); its trial
  // is its own.
  const std::optional<PutInPlace> put_here = std::exchange(put_in_place_here_, std::nullopt);
  const std::optional<TrialRecord> record = trial_.Read();
  // Most runs end with no record in the folder: nothing more to look at.
  if (!record) return;
  const std::optional<std::string> ran = put_here ? put_here->build : files_.FileIdentity(executables_.current);
  if (ran == record->build) trial_.End();
}

bool BuildFolder::AwaitQuestionAboutBuildInPlace() {
  // Most starts find no record: one look.
  if (!files_.FileExists(TrialRecordIn(directory_))) return true;
  const std::optional<TrialRecord> before = trial_.Read();
  if (!before || files_.FileIdentity(executables_.current) != before->build) return true;
  // A question about the build is asked under the folder's lock: it stands
  // for as long as the lock is held.
  Lock("looking at a new build on trial");
  const std::optional<TrialRecord> after = trial_.Read();
  if (after && after->build == before->build && after->stops > before->stops) {
    debug_line_.Say("The new build \"%s\" was stopped by another launcher's question", {executables_.current});
    return false;
  }
  return true;
}

}  // namespace duviradi
