#include <optional>
#include <string>

#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/E2eFixture.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/StartProgram.h"

namespace duviradi::testkit {
namespace {

class CommandLineE2eTest : public E2eTest {
 protected:
  CommandLineE2eTest() {
    sandbox.InstallIde();
    sandbox.MakeDirectory("work");
  }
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
    if (!sandbox.Exists("sleeper\\app\\duviradi.exe")) sandbox.InstallIde("sleeper");
    sandbox.WriteFile("sleeper-script.txt", "0 sleep " + std::to_string(sleep_ms) + "\n");
    // Its own script and no record, also when started while a run has set
    // the stand-in's variables.
    const std::wstring script = EnvironmentVariable(L"FAKEIDE_SCRIPT");
    const std::wstring record = EnvironmentVariable(L"FAKEIDE_RECORD");
    SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", win32::Widen(sandbox.Path("sleeper-script.txt")).c_str());
    SetEnvironmentVariableW(L"FAKEIDE_RECORD", nullptr);
    testkit::StartedProgram started =
        testkit::StartProgram(win32::Widen("\"" + sandbox.Path("sleeper\\app\\duviradi.exe") + "\""));
    SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", script.empty() ? nullptr : script.c_str());
    SetEnvironmentVariableW(L"FAKEIDE_RECORD", record.empty() ? nullptr : record.c_str());
    EXPECT_TRUE(started.Started()) << win32::SystemErrorText(started.error);
    if (!started.Started()) return {};
    return {std::move(started.process), std::move(started.thread), std::to_string(started.id)};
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
    const Sleeper sleeper = StartSleeper(120000);
    ASSERT_TRUE(sleeper.process);
    const win32::UniqueHandle& process = sleeper.process;
    const LauncherResult result = sandbox.Run(
        "--nsc --ferraide-pid=" + sleeper.id,
        [&](const DialogSeen& seen) {
          if (stop) return PressCaption("Stop")(seen);
          TerminateProcess(process.Get(), 0);
          return kLeaveStanding;
        },
        SeeingToldWaits());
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

// Under Wine a freed id comes back only after every free id ahead of it,
// first in, first out (once the server has used its whole table): a thread
// that is made and ends takes the id at the head of that queue and puts it
// back at its end. Makes such threads until one is given `id`; the id given
// just before it, which tells when `id` is next in the queue's next round.
DWORD WINAPI EndAtOnce(void*) { return 0; }

std::optional<DWORD> IdGivenJustBefore(DWORD id) {
  std::optional<DWORD> before;
  // Far more than the table's 512 ids: twice round it at the most.
  for (int made = 0; made < 2048; ++made) {
    DWORD given = 0;
    const win32::UniqueHandle thread(CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, &given));
    if (!thread) return std::nullopt;
    WaitForSingleObject(thread.Get(), INFINITE);
    if (given == id && before) return before;
    before = given;
  }
  return std::nullopt;
}

// The IDE that asked for this start has ended, and Windows has given its
// process id to a program started since: the launcher does not wait for
// that program, says why in its log, and starts the IDE at once. The
// launcher is held just before it looks for the process while the test
// brings the id round to a program of its own.
TEST_F(CommandLineE2eTest, IdOfTheAskingIdeHandedOnSinceIsNotWaitedFor) {
  sandbox.InstallLauncher("", DUVIRADI_HELD_WAIT_EXE);
  sandbox.MakeDirectory("hold");
  std::string asked;
  {
    const Sleeper asking = StartSleeper(0);
    ASSERT_TRUE(asking.process);
    ASSERT_EQ(WaitForSingleObject(asking.process.Get(), 30000), WAIT_OBJECT_0);
    asked = asking.id;
  }  // Its handles closed: the id is free.
  const DWORD asked_id = static_cast<DWORD>(std::stoul(asked));
  Sleeper later;
  RunOptions options;
  options.environment = {{"DUVIRADI_WAIT_HOLD", sandbox.Path("hold")}};
  options.timeout_ms = 30000;
  bool let_go = false;
  options.kill_when = [&] {
    if (let_go || !sandbox.Exists("hold\\opening")) return false;
    let_go = true;
    // Another program of the server's may take an id meanwhile: a few rounds.
    for (int round = 0; round < 5 && !later.process; ++round) {
      const std::optional<DWORD> before = IdGivenJustBefore(asked_id);
      if (!before || !IdGivenJustBefore(*before)) break;
      // The queue went round once more in the same order: the asked id is next.
      Sleeper started = StartSleeper(120000);
      if (started.id == asked) {
        later = std::move(started);
      } else if (started.process) {
        TerminateProcess(started.process.Get(), 0);
        WaitForSingleObject(started.process.Get(), 30000);
      }
    }
    sandbox.WriteFile("hold\\go", "");
    return false;
  };
  const LauncherResult result = sandbox.Run("--nsc --ferraide-pid=" + asked + " --debug-log=launch.log", {}, options);
  ASSERT_TRUE(later.process) << "the id " << asked << " never came round to a program started after the launcher";
  const bool later_still_runs = WaitForSingleObject(later.process.Get(), 0) == WAIT_TIMEOUT;
  TerminateProcess(later.process.Get(), 0);
  EXPECT_FALSE(result.timed_out) << "the launcher waited for a program started after it";
  EXPECT_TRUE(later_still_runs);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_TRUE(result.dialogs.empty());
  EXPECT_EQ(result.runs.size(), 1u);
  const std::string log = sandbox.ReadFile("launch.log");
  EXPECT_NE(log.find("Process " + asked +
                     " started after this launcher: not the IDE that asked for this start, not waited for\r\n"),
            std::string::npos)
      << log;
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
