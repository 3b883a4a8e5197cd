#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/E2eFixture.h"

namespace duviradi::testkit {
namespace {

class CommandLineE2eTest : public E2eTest {
 protected:
  CommandLineE2eTest() {
    sandbox.InstallIde();
    sandbox.MakeDirectory("work");
  }
  // Relative names in the arguments, such as readme.txt or cfg, are meant to resolve against this
  // directory.
  LauncherResult RunIn(const std::string& directory, const std::string& arguments) {
    RunOptions options;
    options.working_directory = directory;
    return sandbox.Run(arguments, {}, options);
  }
  // A second stand-in that only sleeps for `sleep_ms`, recording nowhere:
  // the IDE that asked for the start, running since before the launcher.
  struct Sleeper {
    win32::UniqueHandle process;
    win32::UniqueHandle thread;
    std::string id;
  };
  Sleeper StartSleeper(std::uint32_t sleep_ms) {
    // The folder is installed once, as a test may start several sleepers.
    if (!sandbox.Exists("sleeper\\app\\duviradi.exe")) sandbox.InstallIde("sleeper");
    sandbox.WriteFile("sleeper-script.txt", "0 sleep " + std::to_string(sleep_ms) + "\n");
    // The child inherits this process's environment, so the script is set just for the start and
    // cleared right after it. Left in place, it would also reach processes started later by the
    // test.
    SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", win32::Widen(sandbox.Path("sleeper-script.txt")).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it needs a buffer of its own.
    std::wstring command_line = win32::Widen("\"" + sandbox.Path("sleeper\\app\\duviradi.exe") + "\"");
    const BOOL started =
        CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", nullptr);
    EXPECT_TRUE(started);
    // Empty handles tell the caller of the failure; the tests assert on them before going on.
    if (!started) return {};
    return {win32::UniqueHandle(info.hProcess), win32::UniqueHandle(info.hThread), std::to_string(info.dwProcessId)};
  }
};

TEST_F(CommandLineE2eTest, MixedArgumentsReachTheIdeExactly) {
  sandbox.WriteFile("work\\readme.txt", "r");
  sandbox.WriteFile("work\\My Docs\\notes.txt", "n");
  const std::string notes = sandbox.Path("work\\My Docs\\notes.txt");
  // One entry for each expected start: after the 99 the IDE is started again, this time without
  // the files and the log argument.
  sandbox.Script({"99", "0"});
  const LauncherResult result = RunIn("work", "--nsc -r readme.txt \"" + notes + "\" new.src --pcp=D:\\cfg");
  // new.src does not exist, so it is passed on as a parameter and appears again among the file
  // names. The two existing files appear only there, the one with spaces in quotes.
  const std::string passed = DefaultExe() + kFlags + " -r new.src --pcp=D:\\cfg";
  EXPECT_EQ(result.CommandLines(),
            (std::vector<std::string>{passed + " readme.txt \"" + notes + "\" new.src --debug-log=", passed + " "}));
}

TEST_F(CommandLineE2eTest, FileNameInAnotherScriptArrivesIntact) {
  const std::string name = "\xe6\x96\x87\xe4\xbb\xb6 \xd0\xb4\xd0\xbe\xd0\xba.txt";  // Chinese and Cyrillic
  sandbox.WriteFile("work\\" + name, "x");
  const LauncherResult result = RunIn("work", "--nsc \"" + name + "\"");
  EXPECT_EQ(result.CommandLines(),
            (std::vector<std::string>{DefaultExe() + kFlags + " \"" + name + "\" --debug-log="}));
}

TEST_F(CommandLineE2eTest, DebugNamesTheDefaultFolderEvenWithAnotherConfigFolder) {
  const LauncherResult result = RunIn("work", "--nsc --debug --pcp=cfg");
  const std::string generated = "--debug-log=" + LocalAppData() + "\\corvane\\debug.log";
  EXPECT_EQ(result.CommandLines(),
            (std::vector<std::string>{DefaultExe() + kFlags + " " + generated + " --debug --pcp=cfg  --debug-log="}));
}

TEST_F(CommandLineE2eTest, RelativeConfigFolderFindsTheUserBuildAndIsLogged) {
  // With the default program gone, the launcher has to fall back to the build in the config
  // folder's bin, which the id "custom" tells apart.
  DeleteFileW(win32::Widen(DefaultExe()).c_str());
  sandbox.InstallIde("work\\cfg\\bin", "custom");
  const LauncherResult result = RunIn("work", "--nsc --pcp=cfg --debug-log=launch.log");
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "custom");
  EXPECT_EQ(result.DialogCaptions(), std::vector<std::string>{"System default is missing"});
  const std::string log = sandbox.ReadFile("work\\launch.log");
  // The relative folder is logged with its full path, taken from the working directory.
  EXPECT_NE(log.find("SetPrimaryConfigPath NewValue=\"cfg\" -> \"" + sandbox.Path("work\\cfg") + "\"\r\n"),
            std::string::npos)
      << log;
}

// The IDE that asked for this start goes on running: past 5 s the launcher
// says what it waits for. Stop ends it with status 0 and no IDE started; an
// IDE that ends while the window stands takes the window away, and the
// start goes on without a click.
TEST_F(CommandLineE2eTest, LongWaitForTheNamedProcessIsToldAndCanBeStopped) {
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stopped" : "ended meanwhile");
    // Two minutes, so that the sleeper does not end by itself while the dialog is awaited.
    const Sleeper sleeper = StartSleeper(120000);
    ASSERT_TRUE(sleeper.process);
    const win32::UniqueHandle& process = sleeper.process;
    const LauncherResult result =
        sandbox.Run("--nsc --ferraide-pid=" + sleeper.id, [&](const DialogSeen& seen) {
          if (stop) return PressCaption("Stop")(seen);
          // Ends the awaited process and presses nothing, so the window can go only by the
          // launcher's own doing.
          TerminateProcess(process.Get(), 0);
          return kLeaveStanding;
        }, SeeingToldWaits());
    // After Stop the sleeper still runs. It is ended ahead of the assertions, since a failing
    // ASSERT would leave the test and the process behind.
    TerminateProcess(process.Get(), 0);
    EXPECT_EQ(result.exit_code, 0u);
    ASSERT_EQ(result.dialogs.size(), 1u);
    const DialogSeen& told = result.dialogs[0].dialog;
    EXPECT_EQ(told.caption, "Information");
    EXPECT_EQ(told.AllText(), "Waiting for the previous DuvirADI (process " + sleeper.id + ") to end.");
    EXPECT_EQ(told.ButtonCaptions(), std::vector<std::string>{"Stop"});
    // Not before Windows would call a window not responding.
    EXPECT_GE(result.dialogs[0].appeared_ms, 5000u);
    EXPECT_EQ(result.runs.size(), stop ? 0u : 1u);
  }
}

TEST_F(CommandLineE2eTest, WaitsForTheNamedProcessBeforeTheFirstStart) {
  // Taken before the sleeper starts, so the difference checked below can't come out shorter than
  // its sleep.
  const std::uint32_t sleeper_started = GetTickCount();
  // Three seconds stay below the 5 s after which the launcher opens its waiting window, so no
  // dialog needs an answer.
  const Sleeper sleeper = StartSleeper(3000);
  ASSERT_TRUE(sleeper.process);
  const win32::UniqueHandle& process = sleeper.process;

  const LauncherResult result = sandbox.Run("--nsc --ferraide-pid=" + sleeper.id);
  // A timeout of zero only asks whether the sleeper has ended, without waiting for it.
  ASSERT_EQ(WaitForSingleObject(process.Get(), 0), WAIT_OBJECT_0);
  ASSERT_EQ(result.runs.size(), 1u);
  // Ticks are system-wide: the IDE started only once the sleeper's 3 s were over.
  EXPECT_GE(result.runs[0].start_tick - sleeper_started, 3000u);
  EXPECT_EQ(result.CommandLines(), (std::vector<std::string>{DefaultExe() + kFlags + "  --debug-log="}));
}

// The leading 12 is not taken as an id: the whole value has to parse. The bad option costs a log
// line, and the IDE starts once as usual.
TEST_F(CommandLineE2eTest, MalformedProcessIdIsLoggedAndIgnored) {
  const LauncherResult result = RunIn("work", "--nsc --ferraide-pid=12x --debug-log=launch.log");
  EXPECT_EQ(result.runs.size(), 1u);
  EXPECT_NE(sandbox.ReadFile("work\\launch.log").find("Failed to parse --ferraide-pid=12x\r\n"), std::string::npos);
}

}  // namespace
}  // namespace duviradi::testkit
