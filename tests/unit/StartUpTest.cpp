/*
 * Runs the whole launcher against fakes and checks what its arguments do to the splash, the
 * pauses, the config folder and the command line of the IDE. A test lays files, sets arguments and
 * installs hooks first, then calls StartAndRun, and afterwards reads what the fakes recorded.
 * States that last only for a moment, such as a visible splash, are caught by hooks that run
 * during the start, a pause or a dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

using StartUpTest = LauncherTest;

TEST_F(StartUpTest, WithoutArgumentsTheIdeGetsTheFlagsAndTheEmptyLogOptionBehindTheSplash) {
  fake.files.AddProgram(kDefaultExe, "cur");
  bool splash_at_start = false;
  fake.processes.on_start = [&] { splash_at_start = fake.windows.SplashVisible(); };
  EXPECT_EQ(StartAndRun(), 0);
  // The comparison is exact, down to the two blanks before the last option.
  EXPECT_EQ(StartedCommandLines(),
            std::vector<std::string>{kDefaultExe + " --no-splash-screen --started-by-startferraide  --debug-log="});
  EXPECT_TRUE(fake.processes.awaited_processes.empty());
  EXPECT_EQ(fake.clock.sleeps, std::vector<std::uint32_t>{2000});  // the IDE's time to load, no other pause
  EXPECT_TRUE(splash_at_start);
  // A console sees which build starts.
  EXPECT_EQ(standard_output, std::vector<std::string>{"TCorvaneManager.Run starting " + kDefaultExe + " ...\r\n"});
}

struct PauseCase {
  const char* arguments;
  bool pauses;
  bool splash;
};

TEST_F(StartUpTest, RestartOptionPausesWithOrWithoutSplash) {
  const PauseCase cases[] = {
      {"-r", true, true}, {"-R", true, true}, {"-rx", false, true}, {"--nsc -r", true, false}, {"", false, true}};
  for (const PauseCase& c : cases) {
    // A new rig for each case starts with empty records, so the first sleep and the first run
    // below belong to this case alone.
    LauncherRig rig;
    rig.SetArguments(c.arguments);
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    const auto& events = rig.fake.events;
    std::vector<std::string> before_the_pause;
    rig.fake.clock.after_pause = [&] {
      // The event list goes on growing during the run, so it is copied at the first pause; later
      // pauses find the copy filled and leave it alone.
      if (before_the_pause.empty()) before_the_pause = events;
    };
    EXPECT_EQ(rig.StartAndRun(), 0) << c.arguments;
    // The first pause is the option's, or else the IDE's time to load.
    EXPECT_EQ(rig.fake.clock.sleeps.front() > 2500, c.pauses) << c.arguments;
    EXPECT_EQ(std::count(before_the_pause.begin(), before_the_pause.end(), "splash show") != 0, c.splash)
        << c.arguments;
    ASSERT_EQ(rig.fake.processes.runs.size(), 1u) << c.arguments;
    // The restart option is also handed on to the IDE, and "-R" counts as well because case is
    // ignored.
    EXPECT_EQ(ContainsIgnoringCase(SplitCommandLine(rig.fake.processes.runs[0].command_line), "-r"), c.pauses)
        << c.arguments;
  }
}

// "-r" pauses once, through the clock's wait that keeps the windows
// answering, for its 2.5 s: not a loop of sleeps, not a moment less.
TEST_F(StartUpTest, RestartOptionPausesOnceForItsTime) {
  // No build is laid, so no IDE starts and its 2000 ms loading pause does not join the list: the
  // single sleep is the option's.
  SetArguments("--nsc -r");
  StartAndRun();
  ASSERT_EQ(fake.clock.sleeps.size(), 1u);
  EXPECT_GE(fake.clock.sleeps[0], 2500u);
  EXPECT_LE(fake.clock.sleeps[0], 2600u);
}

TEST_F(StartUpTest, PrimaryConfigOptionMovesTheCustomFolderButNotTheDebugLog) {
  // The relative "cfg" is resolved against C:\work. The debug log named on the command line below
  // stays in the local corvane folder.
  SetArguments("--debug --pcp=cfg");
  fake.files.AddFile("C:\\work\\cfg\\bin\\app/duviradi.exe");
  StartAndRun();
  EXPECT_EQ(Config().GetPrimaryConfigPath(), "C:\\work\\cfg\\");
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  // The log option appears twice: with a path because of --debug, before the user's own arguments,
  // and empty at the very end.
  EXPECT_EQ(fake.processes.runs[0].command_line,
            "C:\\work\\cfg\\bin\\app/duviradi.exe --no-splash-screen --started-by-startferraide "
            "--debug-log=C:\\Users\\U\\AppData\\Local\\corvane\\debug.log --debug --pcp=cfg  --debug-log=");
  EXPECT_NE(std::find(standard_output.begin(), standard_output.end(),
                      "SetPrimaryConfigPath NewValue=\"cfg\" -> \"C:\\work\\cfg\"\r\n"),
            standard_output.end());
}

TEST_F(StartUpTest, PrimaryConfigFolderWithABlankIsUsedAndReachesTheIdeQuoted) {
  SetArguments(R"("--pcp=C:\Users\Jane Doe\cfg")");
  const std::string custom = "C:\\Users\\Jane Doe\\cfg\\bin\\app/duviradi.exe";
  // Each build has its own content, so the one that was started can be told from the installed one
  // and from the one it replaced.
  fake.files.AddProgram(kDefaultExe, "installed");
  fake.files.AddProgram(custom, "old");
  fake.files.AddProgram("C:\\Users\\Jane Doe\\cfg\\bin\\app/duviradi.new.exe", "users-new");
  std::vector<std::string> started;
  // Read at the moment of the start, when the pending build must already stand under the program's
  // name.
  fake.processes.on_start = [&] { started.push_back(fake.files.Content(custom)); };
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(Config().GetPrimaryConfigPath(), "C:\\Users\\Jane Doe\\cfg\\");
  EXPECT_EQ(started, std::vector<std::string>{"users-new"});
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  // The program path and the whole --pcp option are each quoted because of the blank in "Jane
  // Doe"; unquoted, either would split into two arguments.
  EXPECT_EQ(fake.processes.runs[0].command_line,
            "\"" + custom +
                "\" --no-splash-screen --started-by-startferraide \"--pcp=C:\\Users\\Jane Doe\\cfg\"  "
                "--debug-log=");
}

TEST_F(StartUpTest, EmptyPrimaryConfigOptionChangesNothing) {
  SetArguments("--pcp=");
  StartAndRun();
  // The default folder has no trailing backslash, unlike a folder set by the option, so this also
  // shows that the path was not set again.
  EXPECT_EQ(Config().GetPrimaryConfigPath(), "C:\\Users\\U\\AppData\\Local\\corvane");
  EXPECT_EQ(std::count_if(standard_output.begin(), standard_output.end(),
                          [](const std::string& line) { return StartsWith(line, "SetPrimaryConfigPath"); }),
            0);
}

TEST_F(StartUpTest, SplashGoesWhenTheLauncherEndsWithoutAStart) {
  int windows_at_the_report = 0;
  // With no build laid there is nothing to start: the launcher reports that in a dialog and
  // returns 1. The hook counts the windows while the dialog is open.
  fake.dialogs.while_asking = [&](const Dialog&) { windows_at_the_report = fake.windows.live_windows; };
  EXPECT_EQ(StartAndRun(), 1);
  EXPECT_EQ(windows_at_the_report, 1);  // hidden while the dialog waits, not gone
  EXPECT_EQ(fake.windows.live_windows, 0);
}

}  // namespace
}  // namespace duviradi::testkit

namespace duviradi::testkit {
namespace {

TEST_F(StartUpTest, SplashStandsBeforeThePauseBegins) {
  SetArguments("-r");
  std::vector<bool> splash_during_pause;
  fake.clock.after_pause = [&] { splash_during_pause.push_back(fake.windows.SplashVisible()); };
  StartAndRun();
  // One element means one pause: without a build there is no loading pause after the option's.
  EXPECT_EQ(splash_during_pause, std::vector<bool>{true});
}

TEST_F(StartUpTest, ShellFolderIsAskedForAfterTheSplashIsPaintedUnlessDebugNeedsItFirst) {
  for (const char* arguments : {"", "--debug", "--nsc"}) {
    LauncherRig rig;
    rig.SetArguments(arguments);
    rig.fake.files.AddFile(kDefaultExe);
    auto& events = rig.fake.events;
    // The query is noted in the same list as the splash events, so positions in that list give the
    // order of the two.
    rig.fake.environment.on_shell_query = [&events] { events.push_back("shell folder"); };
    rig.StartAndRun();
    // Asked exactly once, so the position found below is the only one. For --nsc this count is the
    // whole check, as no order with a splash is expected.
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

TEST_F(StartUpTest, PendingBuildInTheCustomFolderIsSwappedBeforeTheStart) {
  fake.files.AddProgram(kCustomExe, "custom-old");
  fake.files.AddProgram(kCustomPending, "custom-new");
  std::vector<std::string> started;
  fake.processes.on_start = [&] { started.push_back(fake.files.Content(kCustomExe)); };
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(started, std::vector<std::string>{"custom-new"});
  // The swap leaves nothing under the pending name, so a later start would not find the same build
  // waiting again.
  EXPECT_FALSE(fake.files.Has(kCustomPending));
}

}  // namespace
}  // namespace duviradi::testkit
