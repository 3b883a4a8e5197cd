/*
 * Checks how a new build waiting under the pending name replaces the current one, and what is left
 * when a step fails. With all three files present, a swap deletes the previous build, renames the
 * current one to the previous name and then the pending one to the current name; the tests lay out
 * these files in a fake file system and look at what is there afterwards. Some swap a single
 * folder, others run the launcher as a whole, where a failed swap must also keep the IDE from
 * starting. Locked files stand in for builds that something holds open.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/WindowsPath.h"
#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

using PendingSwapTest = LauncherTest;

// Which of the three files exist before the swap, and what the current and previous names hold
// after it. The contents new, cur and old tell which build ended up where.
struct SwapCase {
  const char* name;
  bool pending, current, previous;
  // Contents under the current and previous names afterwards ("" = absent).
  const char* current_after;
  const char* previous_after;
};

// The swap alone: files, clock, locks and dialogs, no launcher around it.
class SwapPendingExecutableTest : public ::testing::TestWithParam<SwapCase> {
 protected:
  FakePlatform fake;
  // Built from the members of fake, so it must stay declared after it.
  BuildFolder folder{kDir, fake.files, fake.clock, fake.locks, fake.dialogs, {"PC", "U", "4242", {}}};

  void Lay(bool pending, bool current, bool previous) {
    if (pending) fake.files.AddProgram(kPending, "new");
    if (current) fake.files.AddFile(kCurrent, "cur");
    if (previous) fake.files.AddFile(kPrevious, "old");
  }
};

// With all three present, old is deleted, cur moves to the previous name and new to the current
// one. Without a current build there is nothing to keep, so old has to survive: it is given up
// only when cur can take its place. A missing pending build is no error, and the outcome then says
// that nothing was put in place.
TEST_P(SwapPendingExecutableTest, MovesThePendingBuildIntoPlace) {
  const SwapCase& c = GetParam();
  Lay(c.pending, c.current, c.previous);
  const SwapOutcome outcome = SwapPendingBuild(folder, fake.dialogs);
  EXPECT_EQ(outcome.status, SwapStatus::kGoOn);
  EXPECT_EQ(outcome.put_in_place, c.pending);
  // A build put in place must be gone from the pending name, or the next start would find it there
  // again.
  EXPECT_FALSE(c.pending && fake.files.Has(kPending));
  EXPECT_EQ(fake.files.Content(kCurrent), c.current_after);
  EXPECT_EQ(fake.files.Content(kPrevious), c.previous_after);
  EXPECT_TRUE(fake.dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SwapPendingExecutableTest,
                         ::testing::Values(SwapCase{"NoPending", false, true, true, "cur", "old"},
                                           SwapCase{"NoPendingNothingElse", false, false, false, "", ""},
                                           SwapCase{"NoCurrent", true, false, true, "new", "old"},
                                           SwapCase{"NoPrevious", true, true, false, "new", "cur"},
                                           SwapCase{"All", true, true, true, "new", "cur"}),
                         [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

// The recorded operations must be empty, not just the contents unchanged: a start without a new
// build may not even delete the previous one.
TEST_F(PendingSwapTest, SwapWithoutPendingTouchesNothing) {
  fake.files.AddFile(kCurrent, "cur");
  fake.files.AddFile(kPrevious, "old");
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_TRUE(fake.files.operations.empty());
}

// The current build must not be moved aside for something that can't take its place.
TEST_F(PendingSwapTest, SwapTakesAFolderBearingThePendingNameForNoPendingFile) {
  fake.files.AddDirectory(kPending);
  fake.files.AddFile(kCurrent, "cur");
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_TRUE(fake.files.operations.empty());
}

// Two folder names with the identity the file system reports for each, and whether both swaps must
// use the same lock.
struct LockCase {
  const char* name;
  const char* first_folder;
  const char* first_identity;  // nullptr: the system can't tell
  const char* second_folder;
  const char* second_identity;
  bool one_lock;
};

// Launchers that reach one folder by two names swap one after the other;
// launchers of two folders don't wait for each other.
TEST_F(PendingSwapTest, SwapLockFollowsTheFolderNotItsName) {
  const LockCase cases[] = {
      {"second drive letter", "C:\\Builds\\", "0000-7", "X:\\", "0000-7", true},
      {"short name", "C:\\Program Files\\D\\", "0000-9", "C:\\PROGRA~1\\D\\", "0000-9", true},
      {"two folders", "C:\\A\\", "0000-7", "C:\\B\\", "0000-8", false},
      {"same text, two folders", "X:\\", "0000-7", "X:\\", "0000-8", false},
      {"letter case, no identity", "C:\\Builds\\", nullptr, "c:\\bUILDS", nullptr, true},
      {"two folders, no identity", "C:\\A\\", nullptr, "C:\\B\\", nullptr, false},
  };
  for (const LockCase& c : cases) {
    // A fresh rig per case keeps the list of acquired locks to this case's two swaps.
    LauncherRig rig;
    std::vector<std::string> names;
    for (const auto& [folder, identity] :
         {std::pair{c.first_folder, c.first_identity}, std::pair{c.second_folder, c.second_identity}}) {
      // The identity is set just before its swap, so that one path can mean two folders in turn.
      rig.fake.files.folder_identities.clear();
      if (identity != nullptr) rig.fake.files.folder_identities[folder] = identity;
      // A swap uses up its pending build, so one is laid out again for the second swap, even when
      // the path is the same.
      rig.fake.files.AddProgram(JoinPath(folder, "app/duviradi.new.exe"), "new");
      EXPECT_EQ(rig.Swap(folder), SwapStatus::kGoOn) << c.name;
    }
    // Stops here if the count is wrong, since the next check reads both entries.
    ASSERT_EQ(rig.fake.locks.acquired.size(), 2u) << c.name;
    EXPECT_EQ(rig.fake.locks.acquired[0] == rig.fake.locks.acquired[1], c.one_lock) << c.name;
  }
}

// A build script that links its output as the pending build, or a folder
// under the pending name: no new build. Nothing moves, the real previous
// build stays, the current build starts, and the log says why.
TEST(PendingEntryTest, NoNewBuildIsNotSwapped) {
  // Each layout comes with the line that the log must contain. Swapping the link as if it were a
  // new build would delete the previous build and leave the current one under both names, with
  // nothing to go back to.
  const struct {
    const char* name;
    std::function<void(FakeFileSystem&)> lay;
    std::string said;
  } cases[] = {
      {"link to the current build", [](FakeFileSystem& files) { files.AddLink(kDefaultExe, kDefaultPending); },
       "\"" + kDefaultPending + "\" is the current build itself, not a new one: nothing is put in place\r\n"},
      {"folder", [](FakeFileSystem& files) { files.AddDirectory(kDefaultPending); },
       "\"" + kDefaultPending + "\" is a folder, not a new build: nothing is put in place\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.LogToFile();
    FakeFileSystem& files = rig.fake.files;
    files.AddProgram(kDefaultExe, "cur");
    files.AddProgram(kDefaultPrevious, "old");
    c.lay(files);
    // Taken before the start, so the comparison also finds a leftover trial record or a pending
    // entry that was moved.
    const std::map<std::string, std::string> before = files.Snapshot();
    EXPECT_EQ(rig.StartAndRun(), 0);
    EXPECT_TRUE(rig.fake.dialogs.shown.empty());
    ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
    EXPECT_EQ(rig.fake.processes.runs[0].program, kDefaultExe);
    std::map<std::string, std::string> after = files.Snapshot();
    // The log is the one file the run may add; the snapshot's keys are in lower case.
    after.erase("c:\\log.txt");
    EXPECT_EQ(after, before);
    EXPECT_NE(files.Content("C:\\log.txt").find(c.said), std::string::npos) << files.Content("C:\\log.txt");
  }
}

// The file that is held, the message expected for it and the complete set of files left after the
// failed swap.
struct FailureCase {
  const char* name;
  const char* locked;
  const char* message;
  std::map<std::string, std::string> after;  // the fake's keys: lower case
};

// LauncherTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class SwapFailureTest : public LauncherTest, public ::testing::WithParamInterface<FailureCase> {};

// Whichever file is held, new and cur must both still be there after the failure. The same folder
// is then swapped again just as it was left, which shows that a swap broken off halfway needs no
// repair by hand.
TEST_P(SwapFailureTest, ReportsStopsAndLosesNoBuild) {
  const FailureCase& c = GetParam();
  fake.files.AddProgram(kPending, "new");
  fake.files.AddFile(kCurrent, "cur");
  fake.files.AddFile(kPrevious, "old");
  fake.files.Lock(c.locked, "Sharing violation.");

  // The question closed: stop.
  EXPECT_EQ(Swap(kDir), SwapStatus::kStop);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  const Dialog& dialog = fake.dialogs.shown[0];
  EXPECT_EQ(dialog.caption, "");
  EXPECT_EQ(dialog.kind, DialogKind::kError);
  EXPECT_EQ(dialog.text, c.message);
  // Compares the whole file system, so a trial record left by the failed swap would show up here.
  EXPECT_EQ(fake.files.Snapshot(), c.after);

  // Once nothing holds the file any more, the next start completes the swap.
  fake.files.Unlock(c.locked);
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_EQ(fake.files.Content(kCurrent), "new");
  EXPECT_FALSE(fake.files.Has(kPending));
}

// The held file decides how far the swap gets. A held previous build stops it at the delete, so
// nothing has changed. A held current build stops it one step later, when old is already deleted,
// so only new and cur remain.
INSTANTIATE_TEST_SUITE_P(
    Steps, SwapFailureTest,
    ::testing::Values(
        FailureCase{"PreviousHeld",
                    "C:\\T\\app/duviradi.old.exe",
                    "Can't delete \"C:\\T\\app/duviradi.old.exe\"\rSharing violation.",
                    {{"c:\\t\\app\\duviradi.new.exe", "new"},
                     {"c:\\t\\app\\duviradi.exe", "cur"},
                     {"c:\\t\\app\\duviradi.old.exe", "old"}}},
        FailureCase{"CurrentHeld",
                    "C:\\T\\app/duviradi.exe",
                    "Can't rename \"C:\\T\\app/duviradi.exe\" to \"C:\\T\\app/duviradi.old.exe\"\rSharing violation.",
                    {{"c:\\t\\app\\duviradi.new.exe", "new"}, {"c:\\t\\app\\duviradi.exe", "cur"}}},
        FailureCase{"PendingHeld",
                    "C:\\T\\app/duviradi.new.exe",
                    "Can't rename \"C:\\T\\app/duviradi.new.exe\" to \"C:\\T\\app/duviradi.exe\"\rSharing violation.",
                    // Held while it is read: reported before anything moves.
                    {{"c:\\t\\app\\duviradi.new.exe", "new"},
                     {"c:\\t\\app\\duviradi.exe", "cur"},
                     {"c:\\t\\app\\duviradi.old.exe", "old"}}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The installed build is there too, but the launcher must not fall back on it: a failed swap ends
// the run with status 1.
TEST_F(PendingSwapTest, FailedSwapInTheCustomFolderStartsNothingAndEndsWithStatusOne) {
  fake.files.AddProgram(kDefaultExe, "installed");
  fake.files.AddProgram(kCustomExe, "users-old");
  fake.files.AddProgram(kCustomPending, "users-new");
  fake.files.Lock(kCustomExe, "Sharing violation.");
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  // rfind limited to position 0 tests how the text begins; the rest of the message is left open.
  EXPECT_EQ(fake.dialogs.shown[0].text.rfind("Can't rename \"" + kCustomExe + "\"", 0), 0u);
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_EQ(fake.files.Content(kCustomPending), "users-new");
}

// The launcher's own folder is swapped before the custom one, and its failure ends the run, so the
// custom folder's pending build must stay where it is.
TEST_F(PendingSwapTest, FailedSwapInTheLauncherFolderStartsNothingAndSkipsTheCustomFolder) {
  fake.files.AddFile(kDefaultExe, "cur");
  fake.files.AddProgram("C:\\Tools\\Launcher\\app/duviradi.new.exe", "new");
  fake.files.AddFile("C:\\Tools\\Launcher\\app/duviradi.old.exe", "old");
  fake.files.Lock("C:\\Tools\\Launcher\\app/duviradi.old.exe", "Access denied.");
  fake.files.AddProgram("C:\\Users\\U\\AppData\\Local\\corvane\\bin\\app/duviradi.new.exe", "custom new");
  EXPECT_EQ(StartAndRun(), 1);
  EXPECT_TRUE(fake.processes.runs.empty());
  // Only the previous version was tried: neither the current nor the custom
  // folder's build moved, and the new build's trial record is gone with it.
  std::vector<std::string> builds_touched;
  // Operations on the trial record are left out, because the check is about the builds only.
  for (const std::string& operation : fake.files.operations) {
    if (operation.find("duviradi.trial") == std::string::npos) builds_touched.push_back(operation);
  }
  // front() below needs at least one entry.
  ASSERT_FALSE(builds_touched.empty());
  EXPECT_EQ(builds_touched.front(), "remove C:\\Tools\\Launcher\\app/duviradi.old.exe");
  for (const std::string& operation : builds_touched) {
    EXPECT_NE(operation.find("duviradi.old."), std::string::npos) << operation;
  }
  EXPECT_FALSE(fake.files.Has(kDefaultTrial));
  EXPECT_EQ(fake.files.Content("C:\\Users\\U\\AppData\\Local\\corvane\\bin\\app/duviradi.new.exe"), "custom new");
}

}  // namespace
}  // namespace duviradi::testkit
