// A launcher killed at any moment of a swap or of "Start previous" (the
// user ends it, Windows shuts down) leaves a folder the next start can run
// from, and loses no build.

#include <gtest/gtest.h>

#include "launcher/PatientFiles.h"
#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

const std::string kDefaultFailed = kDefaultExe + ".failed";

struct Interruption {
  const char* name;
  std::deque<std::optional<std::uint32_t>> statuses;  // of the first launcher's IDE runs
  std::deque<ModalResult> answers;                    // of the first launcher's questions
};

// The first launcher's folder: a new build beside the working one and an older one.
void Lay(FakeFileSystem& files) {
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  files.AddProgram(kDefaultPrevious, "old");
}

// Runs a launcher on the shared files; `kill_before` (when set) kills it
// before that call of the file seam. How many calls it made, in all.
std::size_t RunFirstLauncher(FakeFileSystem& files, FakeLocks& locks, const Interruption& c,
                             std::optional<std::size_t> kill_before) {
  LauncherRig rig(files, locks);
  rig.SetArguments("--nsc");
  rig.fake.processes.exit_statuses = c.statuses;
  rig.fake.dialogs.answers = c.answers;
  return RunKilledBefore(rig, kill_before);
}

class InterruptedSwapTest : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedSwapTest, NextStartRunsFromWhatAKillAtAnyStepLeft) {
  const Interruption& c = GetParam();
  std::size_t steps = 0;
  {
    FakeFileSystem files;
    FakeLocks locks;
    Lay(files);
    steps = RunFirstLauncher(files, locks, c, std::nullopt);
  }
  ASSERT_GT(steps, 5u);
  for (std::size_t step = 0; step <= steps; ++step) {
    SCOPED_TRACE("killed before call " + std::to_string(step));
    FakeFileSystem files;
    FakeLocks locks;
    Lay(files);
    RunFirstLauncher(files, locks, c, step);
    // Once the broken build is set aside, the working one is what must run.
    const std::string expected = files.Has(kDefaultFailed) ? "cur" : "new";

    LauncherRig next(files, locks);
    next.SetArguments("--nsc");
    std::vector<std::string> started;
    next.fake.processes.on_start = [&] { started.push_back(files.Content(kDefaultExe)); };
    EXPECT_EQ(next.StartAndRun(), 0);
    EXPECT_TRUE(next.fake.dialogs.shown.empty());
    EXPECT_EQ(started, std::vector<std::string>{expected});

    // Both builds are still there, under names of their own, and nothing
    // else is left behind but a trial record: one that puts the new build
    // in place on trial, or one naming no build in place, which means nothing.
    std::vector<std::string> builds;
    for (const auto& [path, content] : files.Snapshot()) {
      if (path == "c:\\tools\\launcher\\app\\duviradi.trial") {
        if (content == RecordNaming(files, kDefaultExe)) {
          EXPECT_EQ(expected, "new");
        }
        continue;
      }
      EXPECT_TRUE(path == "c:\\tools\\launcher\\app\\duviradi.exe" ||
                  path == "c:\\tools\\launcher\\app\\duviradi.old.exe" ||
                  path == "c:\\tools\\launcher\\app\\duviradi.exe.failed")
          << path;
      builds.push_back(content);
    }
    EXPECT_NE(std::find(builds.begin(), builds.end(), "new"), builds.end());
    EXPECT_NE(std::find(builds.begin(), builds.end(), "cur"), builds.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedSwapTest,
                         ::testing::Values(Interruption{"Swap", {0}, {}},
                                           Interruption{"StartPrevious", {0xC0000005u, 0}, {ModalResult::kYes}}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                           return std::string(info.param.name);
                         });

struct Leftover {
  const char* name;
  std::vector<std::string> builds_laid;  // "previous", "failed", "moved aside"
};

// What an interrupted swap or way back can leave: no current build, the
// previous one beside it.
TEST(RecoveryTest, PreviousBuildIsPutBackAndStartedWhenTheCurrentOneIsMissing) {
  const Leftover cases[] = {
      {"previous alone", {"previous"}},
      {"beside the failed build", {"previous", "failed"}},
      {"beside a copy moved aside", {"previous", "moved aside"}},
  };
  for (const Leftover& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.LogToFile();
    FakeFileSystem& files = rig.fake.files;
    for (const std::string& build : c.builds_laid) {
      if (build == "previous") files.AddProgram(kDefaultPrevious, "cur");
      if (build == "failed") files.AddProgram(kDefaultFailed, "new");
      if (build == "moved aside") files.AddProgram("C:\\Tools\\Launcher\\app/duviradi.old.1.exe", "older");
    }
    // A scanner holds the previous build for a moment.
    files.Lock(kDefaultPrevious, "Sharing violation.", FileError::kInUse, 2);
    EXPECT_EQ(rig.StartAndRun(), 0);
    EXPECT_TRUE(rig.fake.dialogs.shown.empty());
    ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
    EXPECT_EQ(files.Content(kDefaultExe), "cur");
    EXPECT_FALSE(files.Has(kDefaultPrevious));
    EXPECT_EQ(rig.fake.locks.acquired.size(), 1u);
    EXPECT_EQ(rig.fake.clock.sleeps.front(), kInUsePausesMs[0]);
    EXPECT_NE(files.Content("C:\\log.txt")
                  .find("No build under \"" + kDefaultExe + "\": putting the previous build \"" + kDefaultPrevious +
                        "\" back\r\n"),
              std::string::npos);
    if (std::find(c.builds_laid.begin(), c.builds_laid.end(), "failed") != c.builds_laid.end()) {
      EXPECT_EQ(files.Content(kDefaultFailed), "new");
    }
  }
}

TEST(RecoveryTest, UsersOwnFolderGetsItsPreviousBuildBackToo) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  rig.fake.files.AddProgram(kDefaultExe, "installed", {2020, 1, 1, 0, 0, 0});
  rig.fake.files.AddProgram(kCustomPrevious, "users");
  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_TRUE(rig.fake.dialogs.shown.empty());
  ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
  EXPECT_EQ(rig.fake.processes.runs[0].program, kCustomExe);
  EXPECT_EQ(rig.fake.files.Content(kCustomExe), "users");
}

TEST(RecoveryTest, PreviousBuildHeldForGoodIsReportedAndNothingStarts) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  rig.fake.files.AddProgram(kDefaultPrevious, "cur");
  rig.fake.files.Lock(kDefaultPrevious, "Sharing violation.");
  EXPECT_EQ(rig.StartAndRun(), 1);
  ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.fake.dialogs.shown[0].text,
            "Can't rename \"" + kDefaultPrevious + "\" to \"" + kDefaultExe + "\"\rSharing violation.");
  EXPECT_TRUE(rig.fake.processes.runs.empty());
  EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), "cur");
}

TEST(RecoveryTest, FolderWithItsCurrentBuildIsNotLockedOrTouched) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
  rig.fake.files.AddProgram(kDefaultPrevious, "old");
  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_TRUE(rig.fake.locks.acquired.empty());
  EXPECT_TRUE(rig.fake.files.operations.empty());
  EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), "old");
}

}  // namespace
}  // namespace duviradi::testkit
