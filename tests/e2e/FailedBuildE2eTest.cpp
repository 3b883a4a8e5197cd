// A new build that fails at once meets the rest of the desktop: a launcher
// killed while it puts the previous build back, several launchers opened
// together, a build that asks for a restart first, a command line Windows
// refuses.

#include <thread>

#include "platform/win32/Win32FileSystem.h"
#include "tests/e2e/E2eFixture.h"
#include "tests/support/FileHolder.h"
#include "tests/support/TimingRoom.h"

namespace duviradi::testkit {
namespace {

const char* const kPending = "app\\duviradi.new.exe";
const char* const kCurrent = "app\\duviradi.exe";
const char* const kPrevious = "app\\duviradi.old.exe";
const char* const kFailed = "app\\duviradi.exe.failed";
// What the stand-in ends with for a build that crashes: an access violation.
const char* const kCrash = "3221225477";

class FailedBuildE2eTest : public E2eTest {
 protected:
  // The build under the current, previous and failed names, "" where there is none.
  std::vector<std::string> Builds() const {
    return {BuildOf(sandbox.ReadFile(kCurrent)), BuildOf(sandbox.ReadFile(kPrevious)),
            BuildOf(sandbox.ReadFile(kFailed))};
  }
  void LayNewBuildBesideTheWorkingOne() {
    sandbox.InstallIde("", "cur", kCurrent);
    sandbox.InstallIde("", "new", kPending);
  }
};

TEST_F(FailedBuildE2eTest, KilledBetweenTheRenamesOfStartPreviousTheNextStartRunsThePreviousBuild) {
  LayNewBuildBesideTheWorkingOne();
  sandbox.Script({kCrash});
  // Held from the moment Start previous is pressed, the previous build can't
  // go back under the current name: the launcher waits between its two
  // renames, and is killed there.
  std::optional<FileHolder> holder;
  RunOptions options;
  options.kill_when = [&] { return sandbox.Exists(kFailed) && !sandbox.Exists(kCurrent); };
  const LauncherResult killed = sandbox.Run(
      "--nsc",
      [&](const DialogSeen& dialog) {
        EXPECT_EQ(dialog.caption, "New build failed");
        holder.emplace(sandbox.Path(kPrevious));
        return static_cast<int>(IDYES);  // "Start previous"
      },
      options);
  ASSERT_TRUE(killed.killed);
  holder.reset();
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "cur", "new"}));

  sandbox.Script({"0"});
  const LauncherResult next = sandbox.Run("--nsc");
  EXPECT_TRUE(next.dialogs.empty());
  EXPECT_EQ(next.exit_code, 0u);
  ASSERT_EQ(next.runs.size(), 1u);
  EXPECT_EQ(next.runs[0].build, "cur");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
}

TEST_F(FailedBuildE2eTest, NewBuildThatRestartsOnceAndThenCrashesGetsTheQuestion) {
  LayNewBuildBesideTheWorkingOne();
  sandbox.Script({"99", kCrash, "0"});
  const LauncherResult result = sandbox.Run("--nsc", PressCaption("Start previous"));
  EXPECT_EQ(result.DialogCaptions(), std::vector<std::string>{"New build failed"});
  ASSERT_EQ(result.runs.size(), 3u);
  EXPECT_EQ(result.runs[0].build, "new");
  EXPECT_EQ(result.runs[1].build, "new");
  EXPECT_EQ(result.runs[2].build, "cur");
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
}

TEST_F(FailedBuildE2eTest, CommandLineTooLongAfterASwapMovesNothingAndAsksNothingMore) {
  LayNewBuildBesideTheWorkingOne();
  const std::string word(20000, 'w');
  const LauncherResult result = sandbox.Run("--nsc " + word);
  // The error alone: the new build is not blamed for what no build could do.
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.caption, "Error");
  EXPECT_NE(result.dialogs[0].dialog.AllText().find("Windows accepts at most 32766"), std::string::npos);
  EXPECT_TRUE(result.runs.empty());
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));
}

TEST_F(FailedBuildE2eTest, RestartQuestionDefaultsToStopAndEveryButtonHasItsKey) {
  sandbox.InstallIde();
  sandbox.Script(std::vector<std::string>(5, "99"));
  const LauncherResult result = sandbox.Run("--nsc", PressCaption("Stop"));
  ASSERT_EQ(result.dialogs.size(), 1u);
  const DialogSeen& question = result.dialogs[0].dialog;
  EXPECT_EQ(question.caption, "DuvirADI keeps restarting") << question.AllText();
  EXPECT_EQ(question.DefaultButton(), IDNO);  // Stop
  ASSERT_EQ(question.buttons.size(), 2u);
  EXPECT_EQ(question.buttons[0].access_key, 'a');  // Start &again
  EXPECT_EQ(question.buttons[1].access_key, 'S');  // &Stop
  EXPECT_EQ(result.exit_code, 0u);
}

// Explorer opening three files at once with a new build that crashes as it
// starts. The test holds the folder's lock until the three launchers have
// read their command lines, so that the other two wait for the one that
// swaps, as they do when a scanner slows the swap down.
struct CrowdRow {
  const char* name;
  const char* button;
  std::uint32_t exit_code;  // of each launcher
  std::size_t questions;    // in all
  std::vector<std::string> builds_after;
};

class CrowdE2eTest : public FailedBuildE2eTest, public ::testing::WithParamInterface<CrowdRow> {};

TEST_P(CrowdE2eTest, OnlyOneQuestionAtATimeAndEveryAnswerServesTheFolderAsItIsThen) {
  const CrowdRow& row = GetParam();
  LayNewBuildBesideTheWorkingOne();
  sandbox.Script({kCrash, kCrash, kCrash, "0", "0", "0"});
  const std::optional<std::string> folder = win32::Win32FileSystem().FolderIdentity(sandbox.Root());
  ASSERT_TRUE(folder);
  const win32::UniqueHandle lock(CreateMutexW(nullptr, TRUE, win32::Widen("Local\\StartDuvirADI.Swap.id-" + *folder).c_str()));
  ASSERT_TRUE(lock);
  std::vector<std::string> arguments;
  for (int i = 0; i < 3; ++i) arguments.push_back("--nsc --debug-log=" + sandbox.Path("log" + std::to_string(i)));
  const CrowdResult result = sandbox.RunCrowd(
      arguments,
      [&] {
        const DWORD began = GetTickCount();
        for (int i = 0; i < 3; ++i) {
          while (sandbox.ReadFile("log" + std::to_string(i)).empty() && GetTickCount() - began < 30000) Sleep(20);
        }
        Sleep(500 + kEmulatorStartRoomMs);
        ReleaseMutex(lock.Get());
      },
      PressCaption(row.button), 3);
  EXPECT_EQ(result.stuck, 0);
  EXPECT_EQ(result.exit_codes, std::vector<std::uint32_t>(3, row.exit_code));
  EXPECT_EQ(result.DialogCount(), row.questions);
  for (const auto& seen : result.dialogs) {
    for (const DialogSeen& dialog : seen) EXPECT_EQ(dialog.caption, "New build failed");
  }
  std::vector<std::string> builds;
  for (const IdeRun& run : result.runs) builds.push_back(run.build);
  std::vector<std::string> expected(3, "new");
  if (row.exit_code == 0) expected.insert(expected.end(), 3, "cur");
  EXPECT_EQ(builds, expected);
  EXPECT_EQ(Builds(), row.builds_after);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CrowdE2eTest,
    ::testing::Values(CrowdRow{"StartPrevious", "Start previous", 0, 1, {"cur", "", "new"}},
                      CrowdRow{"Stop", "Stop", 1, 3, {"new", "cur", ""}}),
    [](const ::testing::TestParamInfo<CrowdRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace duviradi::testkit
