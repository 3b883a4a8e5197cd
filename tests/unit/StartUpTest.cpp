#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

TEST_F(LauncherTest, StartUpWithoutArgumentsPreparesOnlyTheEmptyLogOption) {
  Manager().StartUp();
  EXPECT_TRUE(Manager().IdeParameters.empty());
  EXPECT_EQ(Manager().PreviousProcessId, 0);
  EXPECT_TRUE(Manager().SplashWanted);
  EXPECT_EQ(Manager().FileNamesText, " --debug-log=");
  EXPECT_TRUE(fake.clock.sleeps.empty());
  EXPECT_NE(SplashForm, nullptr);
  EXPECT_TRUE(SplashForm->IsVisible());
}

struct PauseCase {
  const char* arguments;
  bool pauses;
  bool splash;
};

TEST_F(LauncherTest, RestartOptionPausesWithOrWithoutSplash) {
  const PauseCase cases[] = {
      {"-r", true, true}, {"-R", true, true}, {"-rx", false, true}, {"--nsc -r", true, false}, {"", false, true}};
  for (const PauseCase& c : cases) {
    LauncherRig rig;
    rig.SetArguments(c.arguments);
    const std::uint32_t before = rig.fake.clock.ticks;
    rig.Manager().StartUp();
    EXPECT_EQ(rig.fake.clock.ticks - before > 2500, c.pauses) << c.arguments;
    EXPECT_EQ(SplashForm != nullptr, c.splash) << c.arguments;
    EXPECT_EQ(ContainsIgnoringCase(rig.Manager().IdeParameters, "-r"), c.pauses) << c.arguments;
  }
}

// "-r" pauses once, through the clock's wait that keeps the windows
// answering, for its 2.5 s: not a loop of sleeps, not a moment less.
TEST_F(LauncherTest, RestartOptionPausesOnceForItsTime) {
  SetArguments("--nsc -r");
  Manager().StartUp();
  ASSERT_EQ(fake.clock.sleeps.size(), 1u);
  EXPECT_GE(fake.clock.sleeps[0], 2500u);
  EXPECT_LE(fake.clock.sleeps[0], 2600u);
}

TEST_F(LauncherTest, PrimaryConfigOptionMovesTheCustomFolderButNotTheDebugLog) {
  SetArguments("--debug --pcp=cfg");
  fake.files.AddFile("C:\\work\\cfg\\bin\\app/duviradi.exe");
  StartAndRun();
  EXPECT_EQ(Config().GetPrimaryConfigPath(), "C:\\work\\cfg\\");
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_EQ(fake.processes.runs[0].command_line,
            "C:\\work\\cfg\\bin\\app/duviradi.exe --no-splash-screen --started-by-startferraide "
            "--debug-log=C:\\Users\\U\\AppData\\Local\\corvane\\debug.log --debug --pcp=cfg  --debug-log=");
  EXPECT_NE(std::find(standard_output.begin(), standard_output.end(),
                      "SetPrimaryConfigPath NewValue=\"cfg\" -> \"C:\\work\\cfg\"\r\n"),
            standard_output.end());
}

TEST_F(LauncherTest, PrimaryConfigFolderWithABlankIsUsedAndReachesTheIdeQuoted) {
  SetArguments(R"("--pcp=C:\Users\Jane Doe\cfg")");
  const std::string custom = "C:\\Users\\Jane Doe\\cfg\\bin\\app/duviradi.exe";
  fake.files.AddProgram(kDefaultExe, "installed");
  fake.files.AddProgram(custom, "old");
  fake.files.AddProgram("C:\\Users\\Jane Doe\\cfg\\bin\\app/duviradi.new.exe", "users-new");
  std::vector<std::string> started;
  fake.processes.on_start = [&] { started.push_back(fake.files.Content(custom)); };
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(Config().GetPrimaryConfigPath(), "C:\\Users\\Jane Doe\\cfg\\");
  EXPECT_EQ(started, std::vector<std::string>{"users-new"});
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_EQ(fake.processes.runs[0].command_line,
            "\"" + custom +
                "\" --no-splash-screen --started-by-startferraide \"--pcp=C:\\Users\\Jane Doe\\cfg\"  "
                "--debug-log=");
}

TEST_F(LauncherTest, EmptyPrimaryConfigOptionChangesNothing) {
  SetArguments("--pcp=");
  Manager().StartUp();
  EXPECT_EQ(Config().GetPrimaryConfigPath(), "C:\\Users\\U\\AppData\\Local\\corvane");
  EXPECT_EQ(std::count_if(standard_output.begin(), standard_output.end(),
                          [](const std::string& line) { return StartsWith(line, "SetPrimaryConfigPath"); }),
            0);
}

TEST_F(LauncherTest, ManagerDestroysAStillExistingSplashWindow) {
  Manager().StartUp();
  ASSERT_NE(SplashForm, nullptr);
  EndManager();
  EXPECT_EQ(SplashForm, nullptr);
  EXPECT_EQ(fake.application.live_windows, 0);
}

}  // namespace
}  // namespace duviradi::testkit

namespace duviradi::testkit {
namespace {

TEST_F(LauncherTest, SplashStandsBeforeThePauseBegins) {
  SetArguments("-r");
  std::vector<bool> splash_during_pause;
  fake.clock.after_pause = [&] { splash_during_pause.push_back(fake.application.SplashVisible()); };
  Manager().StartUp();
  EXPECT_EQ(splash_during_pause, std::vector<bool>{true});
}

TEST_F(LauncherTest, ShellFolderIsAskedForAfterTheSplashIsPaintedUnlessDebugNeedsItFirst) {
  for (const char* arguments : {"", "--debug", "--nsc"}) {
    LauncherRig rig;
    rig.SetArguments(arguments);
    rig.fake.files.AddFile(kDefaultExe);
    auto& events = rig.fake.application.events;
    rig.fake.environment.on_shell_query = [&events] { events.push_back("shell folder"); };
    rig.StartAndRun();
    EXPECT_EQ(std::count(events.begin(), events.end(), "shell folder"), 1) << arguments;
    const auto asked = std::find(events.begin(), events.end(), "shell folder");
    const auto painted = std::find(events.begin(), events.end(), "splash repaint");
    if (std::string(arguments) == "--debug") {
      EXPECT_LT(asked, painted) << "--debug needs the folder while the options are read";
    } else if (std::string(arguments) == "") {
      EXPECT_LT(painted, asked);
    }
  }
}

TEST_F(LauncherTest, PendingBuildInTheCustomFolderIsSwappedBeforeTheStart) {
  fake.files.AddProgram(kCustomExe, "custom-old");
  fake.files.AddProgram(kCustomPending, "custom-new");
  std::vector<std::string> started;
  fake.processes.on_start = [&] { started.push_back(fake.files.Content(kCustomExe)); };
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(started, std::vector<std::string>{"custom-new"});
  EXPECT_FALSE(fake.files.Has(kCustomPending));
}

}  // namespace
}  // namespace duviradi::testkit
