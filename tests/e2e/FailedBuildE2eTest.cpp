// A new build that fails at once meets the rest of the desktop: a launcher
// killed while it puts the previous build back, several launchers opened
// together, a build that asks for a restart first, a command line Windows
// refuses.

#include <algorithm>
#include <cstdio>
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
// starts: put in place by one of the three (the test holds the folder's lock
// until the three launchers have read their command lines, so that the
// other two wait for the one that swaps, as they do when a scanner slows
// the swap down), or by an earlier launcher whose run of it was short. One
// question; its answer, given once the other two wait for the folder, serves
// all.
struct CrowdRow {
  const char* name;
  bool swapped_before;  // by an earlier launcher, not one of the three
  const char* button;
  std::uint32_t exit_code;  // of each launcher
  std::vector<std::string> builds_after;
};

class CrowdE2eTest : public FailedBuildE2eTest, public ::testing::WithParamInterface<CrowdRow> {};

TEST_P(CrowdE2eTest, OneQuestionWhoeverSwappedAndItsAnswerServesAllWhoWaited) {
  const CrowdRow& row = GetParam();
  LayNewBuildBesideTheWorkingOne();
  if (row.swapped_before) {
    sandbox.Script({"0"});
    const LauncherResult earlier = sandbox.Run("--nsc");
    ASSERT_EQ(earlier.exit_code, 0u);
    ASSERT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));
  }
  sandbox.Script({kCrash, kCrash, kCrash, "0", "0", "0"});
  const std::optional<std::string> folder = win32::Win32FileSystem().FolderIdentity(sandbox.Root());
  ASSERT_TRUE(folder);
  const win32::UniqueHandle lock(
      CreateMutexW(nullptr, TRUE, win32::Widen("Local\\StartDuvirADI.Swap.id-" + *folder).c_str()));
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
      PressCaption(row.button));
  EXPECT_EQ(result.stuck, 0);
  EXPECT_EQ(result.exit_codes, std::vector<std::uint32_t>(3, row.exit_code));
  EXPECT_EQ(result.DialogCount(), 1u);
  for (const auto& seen : result.dialogs) {
    for (const DialogSeen& dialog : seen) EXPECT_EQ(dialog.caption, "New build failed") << dialog.AllText();
  }
  // The new build ran for the one that asked, and for each other launcher
  // that came before the question; once answered, the working build runs
  // for all three, or for none.
  std::string builds;
  for (const IdeRun& run : result.runs) builds += run.build == "new" ? 'n' : run.build == "cur" ? 'c' : '?';
  const std::size_t news = std::min(builds.find_first_not_of('n'), builds.size());
  EXPECT_TRUE(news >= 1 && news <= 3) << builds;
  EXPECT_EQ(builds.substr(news), std::string(row.exit_code == 0 ? 3 : 0, 'c')) << builds;
  EXPECT_EQ(Builds(), row.builds_after);
  // Stopped, the build stays on trial: the next start asks again.
  EXPECT_EQ(sandbox.Exists("app\\duviradi.trial"), row.exit_code != 0);
  if (HasFailure()) {
    for (int i = 0; i < 3; ++i)
      std::printf("launcher %d said:\n%s", i, sandbox.ReadFile("log" + std::to_string(i)).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CrowdE2eTest,
    ::testing::Values(CrowdRow{"StartPrevious", false, "Start previous", 0, {"cur", "", "new"}},
                      CrowdRow{"Stop", false, "Stop", 1, {"new", "cur", ""}},
                      CrowdRow{"StartPreviousSwappedBefore", true, "Start previous", 0, {"cur", "", "new"}},
                      CrowdRow{"StopSwappedBefore", true, "Stop", 1, {"new", "cur", ""}}),
    [](const ::testing::TestParamInfo<CrowdRow>& info) { return std::string(info.param.name); });

// Every run of the stand-in marked `build` crashes, whichever launcher
// starts it, for as long as this lives.
class CrashingBuild {
 public:
  explicit CrashingBuild(const char* build) {
    SetEnvironmentVariableW(L"FAKEIDE_CRASH_BUILD", win32::Widen(build).c_str());
  }
  ~CrashingBuild() { SetEnvironmentVariableW(L"FAKEIDE_CRASH_BUILD", nullptr); }
  CrashingBuild(const CrashingBuild&) = delete;
  CrashingBuild& operator=(const CrashingBuild&) = delete;
};

int Rounds() {
  wchar_t value[16];
  const DWORD length = GetEnvironmentVariableW(L"DUVIRADI_E2E_ROUNDS", value, 16);
  return length > 0 && length < 16 ? std::stoi(std::wstring(value, length)) : 2;
}

// Three launchers started together against a new build that crashes at its
// start, nothing arranged: whichever swaps and whoever comes after, each one
// asks, waits for the answer or starts the previous build, and none ends
// without the previous build having run for it.
TEST_F(FailedBuildE2eTest, ThreeLaunchersAtOnceAgainstACrashingBuildNeverEndSilently) {
  const int rounds = Rounds();
  int silent = 0;
  const CrashingBuild crashing("new");
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const char* name : {kPending, kCurrent, kPrevious, kFailed, "app\\duviradi.trial"}) {
      DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    }
    LayNewBuildBesideTheWorkingOne();
    sandbox.Script({});
    const CrowdResult result = sandbox.RunCrowd({"--nsc", "--nsc", "--nsc"}, {}, PressCaption("Start previous"),
                                                60000 + 3 * kEmulatorStartRoomMs);
    EXPECT_EQ(result.stuck, 0);
    EXPECT_EQ(result.exit_codes, std::vector<std::uint32_t>(3, 0));
    EXPECT_GE(result.DialogCount(), 1u);
    for (const auto& seen : result.dialogs) {
      for (const DialogSeen& dialog : seen) EXPECT_EQ(dialog.caption, "New build failed") << dialog.AllText();
    }
    // Every launcher ends with one run of the working build.
    const auto working_runs =
        std::count_if(result.runs.begin(), result.runs.end(), [](const IdeRun& run) { return run.build == "cur"; });
    silent += 3 - static_cast<int>(working_runs);
    EXPECT_EQ(working_runs, 3);
    EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
  }
  std::printf("three launchers at once against a crashing build: %d rounds, %d silent ends\n", rounds, silent);
}

// Killed while its question stood (the user ended it, Windows shut down):
// every later start asks again, until the question is answered.
TEST_F(FailedBuildE2eTest, KilledAtTheQuestionTheNextStartAsksAgain) {
  LayNewBuildBesideTheWorkingOne();
  // Each run of the launcher reads the script from its first line.
  sandbox.Script({kCrash, "0"});
  RunOptions options;
  // The launcher says it is about to ask just before the question comes.
  options.kill_when = [&] { return sandbox.ReadFile("log").find("deciding what to start") != std::string::npos; };
  const LauncherResult killed = sandbox.Run("--nsc --debug-log=" + sandbox.Path("log"), {}, options);
  ASSERT_TRUE(killed.killed);
  EXPECT_TRUE(killed.dialogs.empty());
  EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));

  const LauncherResult stopped = sandbox.Run("--nsc", PressCaption("Stop"));
  EXPECT_EQ(stopped.DialogCaptions(), std::vector<std::string>{"New build failed"});
  EXPECT_EQ(stopped.exit_code, 1u);

  const LauncherResult put_back = sandbox.Run("--nsc", PressCaption("Start previous"));
  EXPECT_EQ(put_back.DialogCaptions(), std::vector<std::string>{"New build failed"});
  EXPECT_EQ(put_back.exit_code, 0u);
  ASSERT_EQ(put_back.runs.size(), 2u);
  EXPECT_EQ(put_back.runs.back().build, "cur");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
  EXPECT_FALSE(sandbox.Exists("app\\duviradi.trial"));
}

// The previous build put back at start-up (a launcher killed while going
// back) crashes at once: reported with what happened, status 1, and it
// stays where it is, start after start.
TEST_F(FailedBuildE2eTest, BrokenPreviousBuildPutBackIsReportedAndStaysInPlace) {
  sandbox.InstallIde("", "old", kPrevious);
  sandbox.Script({kCrash});
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const LauncherResult result = sandbox.Run("--nsc");
    ASSERT_EQ(result.dialogs.size(), 1u);
    EXPECT_EQ(result.dialogs[0].dialog.caption, "Error");
    EXPECT_NE(result.dialogs[0].dialog.AllText().find(
                  "\"" + DefaultExe() + "\" ended within seconds with status 0xC0000005 (access violation)."),
              std::string::npos)
        << result.dialogs[0].dialog.AllText();
    EXPECT_EQ(result.exit_code, 1u);
    EXPECT_EQ(Builds(), (std::vector<std::string>{"old", "", ""}));
  }
}

}  // namespace
}  // namespace duviradi::testkit
