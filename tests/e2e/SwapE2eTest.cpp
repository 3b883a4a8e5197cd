#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "tests/e2e/E2eFixture.h"
#include "tests/e2e/OtherMachine.h"
#include "tests/support/FileHolder.h"
#include "tests/support/StartProgram.h"
#include "tests/support/TimingRoom.h"

namespace duviradi::testkit {
namespace {

const char* const kPending = "app\\duviradi.new.exe";
const char* const kCurrent = "app\\duviradi.exe";
const char* const kPrevious = "app\\duviradi.old.exe";

class SwapE2eTest : public E2eTest {
 protected:
  void Lay(bool pending, bool current, bool previous) {
    if (pending) sandbox.InstallIde("", "new", kPending);
    if (current) sandbox.InstallIde("", "cur", kCurrent);
    if (previous) sandbox.InstallIde("", "old", kPrevious);
  }
  // The build under each of the three names, "" where there is none.
  std::vector<std::string> Builds() const {
    return {BuildOf(sandbox.ReadFile(kPending)), BuildOf(sandbox.ReadFile(kCurrent)),
            BuildOf(sandbox.ReadFile(kPrevious))};
  }
  // Every program in the build folder, copies moved aside included.
  std::vector<std::string> Programs() const {
    std::vector<std::string> programs;
    for (const std::string& name : sandbox.List("app")) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) programs.push_back(name);
    }
    return programs;
  }
  std::string Name(const char* relative) const {
    std::string name = sandbox.Path("") + "\\" + relative;
    name[name.rfind('\\')] = '/';
    return name;
  }
};

struct SwapRow {
  bool pending, current, previous;
  const char* started;
  std::vector<std::string> after;  // pending, current, previous
};

TEST_F(SwapE2eTest, EveryRowOfTheTableOnRealFiles) {
  const SwapRow rows[] = {
      {false, true, true, "cur", {"", "cur", "old"}},
      {true, false, true, "new", {"", "new", "old"}},
      {true, true, false, "new", {"", "new", "cur"}},
      {true, true, true, "new", {"", "new", "cur"}},
  };
  for (const SwapRow& row : rows) {
    for (const char* name : {kPending, kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    Lay(row.pending, row.current, row.previous);
    const LauncherResult result = sandbox.Run("--nsc");
    EXPECT_TRUE(result.dialogs.empty());
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].build, row.started);
    EXPECT_EQ(Builds(), row.after);
  }
}

// A launcher of another session or machine holds the folder's lock file
// (played here by the test, with a byte-range lock of its own, as that
// launcher takes it) past 5 s: the launcher tells whom it waits for, and
// once the lock goes, it puts its build in place and starts it without a
// click. Stop, pressed instead, ends it with status 0 and nothing changed.
TEST_F(SwapE2eTest, FolderHeldInAnotherSessionIsToldAndWaitedFor) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "waited for");
    for (const char* name : {kPending, kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    Lay(true, true, false);
    const win32::UniqueFileHandle lock_file(CreateFileW(win32::Widen(sandbox.Path("app\\duviradi.lock")).c_str(),
                                                        GENERIC_READ | GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                        nullptr, OPEN_ALWAYS, 0, nullptr));
    ASSERT_TRUE(lock_file);
    const std::string holder =
        "Start DuvirADI holds this folder's builds\r\nmachine: OTHERPC\r\nuser: Ann\r\nprocess: 77\r\n"
        "doing: putting a new build in place\r\n";
    DWORD written = 0;
    WriteFile(lock_file.Get(), holder.data(), static_cast<DWORD>(holder.size()), &written, nullptr);
    OVERLAPPED far_byte{};
    far_byte.OffsetHigh = 1;
    ASSERT_TRUE(LockFileEx(lock_file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &far_byte));
    bool released = false;
    const LauncherResult result = sandbox.Run("--nsc", [&](const DialogSeen& seen) {
      if (stop) return PressCaption("Stop")(seen);
      OVERLAPPED where{};
      where.OffsetHigh = 1;
      released = UnlockFileEx(lock_file.Get(), 0, 1, 0, &where) != FALSE;
      return kLeaveStanding;
    }, SeeingToldWaits());
    if (!released) UnlockFileEx(lock_file.Get(), 0, 1, 0, &far_byte);
    EXPECT_EQ(result.exit_code, 0u);
    ASSERT_EQ(result.dialogs.size(), 1u);
    EXPECT_EQ(result.dialogs[0].dialog.caption, "Information");
    EXPECT_EQ(result.dialogs[0].dialog.AllText(),
              "Waiting for DuvirADI on OTHERPC (user Ann) to finish putting a new build in place in \"" +
                  sandbox.Path("") + "\".");
    EXPECT_GE(result.dialogs[0].appeared_ms, 5000u);
    if (stop) {
      EXPECT_TRUE(result.runs.empty());
      EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));
    } else {
      ASSERT_EQ(result.runs.size(), 1u);
      EXPECT_EQ(result.runs[0].build, "new");
      EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
    }
  }
}

// A file held for good (share mode 0) stops the swap with a question:
// Start current build starts the build in place and keeps every file; Try
// again, once the holder has let go, puts the new build in place.
TEST_F(SwapE2eTest, HeldFileAsksAndEitherAnswerLosesNothing) {
  const std::string pending = Name(kPending);
  const std::string current = Name(kCurrent);
  const std::string previous = Name(kPrevious);
  const struct {
    const char* held;
    std::string message_start;
  } cases[] = {
      {kPrevious, "Can't delete \"" + previous + "\"\r"},
      {kCurrent, "Can't rename \"" + current + "\" to \"" + previous + "\"\r"},
      // Held while it is read: asked before anything moves.
      {kPending, "Can't rename \"" + pending + "\" to \"" + current + "\"\r"},
  };
  const std::vector<std::string> buttons = {"Try again", "Start current build", "Stop"};
  int tried = 0;
  int lost = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    for (const char* name : {kPending, kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    Lay(true, true, true);
    // The holder lets go while the user reads the question (a held build
    // could not be started either).
    auto held_until_asked = [&](const char* answer) {
      auto holder = std::make_shared<FileHolder>(sandbox.Path(c.held));
      EXPECT_TRUE(holder->Holding());
      return [holder, answer](const DialogSeen& seen) {
        holder->Release();
        return PressCaption(answer)(seen);
      };
    };

    const LauncherResult started_current = sandbox.Run("--nsc", held_until_asked("Start current build"));
    ++tried;
    ASSERT_EQ(started_current.dialogs.size(), 1u);
    const DialogSeen& dialog = started_current.dialogs[0].dialog;
    EXPECT_EQ(dialog.caption, "Error");
    EXPECT_EQ(dialog.ButtonCaptions(), buttons);
    const std::string text = dialog.AllText();
    EXPECT_EQ(text.rfind(c.message_start, 0), 0u) << text;
    EXPECT_GT(text.size(), c.message_start.size()) << "no system text: " << text;
    ASSERT_EQ(started_current.runs.size(), 1u);
    EXPECT_EQ(started_current.runs[0].build, "cur");
    EXPECT_EQ(started_current.exit_code, 0u);
    EXPECT_EQ(Builds()[0], "new");
    EXPECT_EQ(Builds()[1], "cur");

    const LauncherResult retried = sandbox.Run("--nsc", held_until_asked("Try again"));
    EXPECT_EQ(retried.dialogs.size(), 1u);
    ASSERT_EQ(retried.runs.size(), 1u);
    EXPECT_EQ(retried.runs[0].build, "new");
    EXPECT_EQ(retried.exit_code, 0u);
    EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
    const std::vector<std::string> builds = Builds();
    const std::set<std::string> kept(builds.begin(), builds.end());
    if (kept.count("new") == 0 || kept.count("cur") == 0) ++lost;
  }
  EXPECT_EQ(lost, 0) << "of " << tried << " failure cases";
}

// Killed while its swap question stood (the user ended it, Windows shut
// down): the new build and the working one stay where they were (the
// oldest, about to be replaced, may be gone), and the next start, the file
// no longer held, puts the new build in place without a word.
TEST_F(SwapE2eTest, KilledAtTheSwapQuestionLeavesEveryBuildForTheNextStart) {
  Lay(true, true, true);
  auto holder = std::make_unique<FileHolder>(sandbox.Path(kCurrent));
  ASSERT_TRUE(holder->Holding());
  RunOptions options;
  // Its own question: launchers of other tests run beside this one.
  options.kill_when = [launcher = sandbox.Path("startduviradi.exe")] {
    for (HWND dialog = FindWindowExW(nullptr, nullptr, L"#32770", L"Error"); dialog != nullptr;
         dialog = FindWindowExW(nullptr, dialog, L"#32770", L"Error")) {
      if (IsWindowOfProgram(dialog, launcher)) return true;
    }
    return false;
  };
  const LauncherResult killed = sandbox.Run("--nsc", {}, options);
  ASSERT_TRUE(killed.killed);
  EXPECT_TRUE(killed.runs.empty());
  holder.reset();
  EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));

  const LauncherResult next = sandbox.Run("--nsc");
  EXPECT_TRUE(next.dialogs.empty());
  ASSERT_EQ(next.runs.size(), 1u);
  EXPECT_EQ(next.runs[0].build, "new");
  EXPECT_EQ(next.exit_code, 0u);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
  EXPECT_EQ(Programs(), (std::vector<std::string>{"duviradi.exe", "duviradi.old.exe"}));
}

TEST_F(SwapE2eTest, BuildLeftByTheIdeIsStartedOnRestart) {
  sandbox.InstallIde();
  sandbox.Script({"99 drop-pending second", "0"});
  const LauncherResult result = sandbox.Run("--nsc");
  ASSERT_EQ(result.runs.size(), 2u);
  EXPECT_EQ(result.runs[0].build, "original");
  EXPECT_EQ(result.runs[1].build, "second");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "second", "original"}));
}

TEST_F(SwapE2eTest, BuildStillBeingWrittenIsWaitedForAndStartedWithoutADialog) {
  Lay(false, true, false);
  // A build tool writes the new build in chunks over 2 s, sharing it for
  // reading and writing as fopen does, while the launcher starts.
  sandbox.InstallIde("", "new", "written.tmp");
  const std::string bytes = sandbox.ReadFile("written.tmp");
  win32::UniqueFileHandle file(CreateFileW(win32::Widen(sandbox.Path(kPending)).c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  std::jthread writer([&] {
    const std::size_t chunk = bytes.size() / 10 + 1;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
      DWORD written = 0;
      WriteFile(file.Get(), bytes.data() + at, static_cast<DWORD>(std::min(chunk, bytes.size() - at)), &written,
                nullptr);
      Sleep(200);
    }
    file.Reset();
  });
  const LauncherResult result = sandbox.Run("--nsc");
  writer.join();
  EXPECT_TRUE(result.dialogs.empty()) << result.dialogs[0].dialog.AllText();
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "new");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
  EXPECT_FALSE(sandbox.Exists("app\\duviradi.new.exe.incomplete"));
}

// A build with whole headers and nothing after them (a copy interrupted
// after the file was sized): it passes the check and fails at its start.
std::string ZeroedAfterHeaders(std::string bytes) {
  const auto read32 = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i > 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
  };
  const std::size_t headers_end = read32(read32(0x3C) + 24 + 60);  // SizeOfHeaders, PE32 and PE32+ alike
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(headers_end), bytes.end(), '\0');
  return bytes;
}

TEST_F(SwapE2eTest, NewBuildThatFailsAtOnceIsReplacedByThePreviousOneOnRequest) {
  Lay(false, true, false);
  sandbox.InstallIde("", "new", "written.tmp");
  const std::string broken = ZeroedAfterHeaders(sandbox.ReadFile("written.tmp"));
  sandbox.WriteFile(kPending, broken);
  const LauncherResult result = sandbox.Run("--nsc", [](const DialogSeen& dialog) {
    return dialog.caption == "New build failed" ? 6 : 2;  // "Start previous"
  });
  ASSERT_EQ(result.dialogs.size(), 1u);
  const DialogSeen& question = result.dialogs[0].dialog;
  EXPECT_EQ(question.caption, "New build failed");
  EXPECT_EQ(question.ButtonCaptions(), (std::vector<std::string>{"Start previous", "Stop"}));
  // Which of the two the system gives (and, emulated, which status) is the
  // system's business; the question names it either way.
  const std::string text = question.AllText();
  EXPECT_EQ(text.rfind("The new build \"" + Name(kCurrent) + "\" ", 0), 0u) << text;
  EXPECT_TRUE(text.find("could not be started (") != std::string::npos ||
              text.find("ended within seconds with status 0xC") != std::string::npos)
      << text;
  EXPECT_NE(text.find(".\rStart the previous build again?"), std::string::npos) << text;
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "cur");
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "cur", ""}));
  EXPECT_EQ(sandbox.ReadFile("app\\duviradi.exe.failed"), broken);
}

TEST_F(SwapE2eTest, CustomFolderWithABlankHasItsNewerBuildStarted) {
  sandbox.InstallIde("", "installed");
  sandbox.InstallIde("Jane Doe\\cfg\\bin", "users-old");
  sandbox.InstallIde("Jane Doe\\cfg\\bin", "users-new", kPending);
  const LauncherResult result = sandbox.Run("--nsc \"--pcp=" + sandbox.Path("Jane Doe\\cfg") + "\"");
  EXPECT_TRUE(result.dialogs.empty());
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "users-new");
  EXPECT_NE(result.runs[0].command_line.find("\"--pcp=" + sandbox.Path("Jane Doe\\cfg") + "\""), std::string::npos);
}

TEST_F(SwapE2eTest, PendingBuildInTheCustomFolderIsSwappedToo) {
  sandbox.InstallIde("cfg\\bin", "custom-old");
  sandbox.InstallIde("cfg\\bin", "custom-new", kPending);
  const LauncherResult result = sandbox.Run("--nsc --pcp=cfg");
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "custom-new");
  EXPECT_EQ(BuildOf(sandbox.ReadFile(std::string("cfg\\bin\\") + kPrevious)), "custom-old");
}

// How many rounds the many-launchers test makes: a few in every test run,
// more from bench/run-reliability.
int Rounds() {
  wchar_t value[16];
  const DWORD length = GetEnvironmentVariableW(L"DUVIRADI_E2E_ROUNDS", value, 16);
  return length > 0 && length < 16 ? std::stoi(std::wstring(value, length)) : 3;
}

// A build script that links its output as the pending build (the entry is
// the current build itself), or a folder under the pending name: no new
// build. The current build starts, nothing is asked, and every file stays,
// the real previous build included. (A symbolic link is judged by the file it leads to, as a hard link is;
// Wine's CreateSymbolicLinkW makes nothing, so it has no row here.)
TEST_F(SwapE2eTest, PendingEntryThatIsNoNewBuildIsNotSwapped) {
  const std::wstring pending = win32::Widen(sandbox.Path(kPending));
  const std::wstring current = win32::Widen(sandbox.Path(kCurrent));
  const struct {
    const char* name;
    std::function<bool()> make;
    const char* pending_after;
  } cases[] = {
      {"hard link", [&] { return CreateHardLinkW(pending.c_str(), current.c_str(), nullptr) != FALSE; }, "cur"},
      {"folder", [&] { return CreateDirectoryW(pending.c_str(), nullptr) != FALSE; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    DeleteFileW(pending.c_str());
    RemoveDirectoryW(pending.c_str());
    Lay(false, true, true);
    ASSERT_TRUE(c.make()) << GetLastError();
    const LauncherResult result = sandbox.Run("--nsc");
    EXPECT_TRUE(result.dialogs.empty());
    EXPECT_EQ(result.exit_code, 0u);
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].build, "cur");
    EXPECT_EQ(Builds(), (std::vector<std::string>{c.pending_after, "cur", "old"}));
    EXPECT_EQ(Programs(), (std::vector<std::string>{"duviradi.exe", "duviradi.new.exe", "duviradi.old.exe"}));
  }
}

TEST_F(SwapE2eTest, SixLaunchersAtOnceSwapOnceAndAllStartTheNewBuild) {
  // Three through C:, three through Y:, which the Wine session maps to the
  // same drive (scripts/wine-session), as a user maps a second letter.
  const std::string other_root = "Y:" + sandbox.Root().substr(2);
  ASSERT_EQ(GetFileAttributesW(win32::Widen(other_root + "\\startduviradi.exe").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u)
      << other_root;
  const int rounds = Rounds();
  int lost = 0;
  int dialogs = 0;
  int wrong_builds = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const char* name : {kPending, kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    Lay(true, true, true);
    sandbox.Script(std::vector<std::string>(6, "0 sleep 300"));
    const TogetherResult result = sandbox.RunTogether(6, "--nsc", 30000, other_root);
    dialogs += result.dialogs;
    EXPECT_EQ(result.stuck, 0) << "round " << round << ", dialogs: " << testing::PrintToString(result.dialog_texts);
    EXPECT_EQ(result.exit_codes, std::vector<std::uint32_t>(6, 0)) << "round " << round;
    EXPECT_EQ(result.runs.size(), 6u) << "round " << round;
    for (const IdeRun& run : result.runs) wrong_builds += run.build == "new" ? 0 : 1;
    const std::vector<std::string> builds = Builds();
    if (builds != std::vector<std::string>{"", "new", "cur"}) {
      ++lost;
      ADD_FAILURE() << "round " << round << ": " << builds[0] << "|" << builds[1] << "|" << builds[2];
    }
  }
  EXPECT_EQ(wrong_builds, 0);
  RecordProperty("rounds", rounds);
  RecordProperty("rounds_losing_a_build", lost);
  RecordProperty("dialogs", dialogs);
  std::printf("six launchers at once: %d rounds, %d lost a build, %d dialogs, %d starts of another build\n", rounds,
              lost, dialogs, wrong_builds);
}

// Two machines start the IDE from one folder (two Wine servers over one
// drive, which share byte-range locks and nothing else). The first
// launcher is held with its new build half put in place (the current build
// already moved to the previous name) while the second starts on the other
// machine. Waited for, the second is kept out of the folder until the
// first has finished, and then starts the new build it finds in place: no
// build lost, no dialog. Killed there instead, the first leaves nothing
// that keeps the second out: that one puts the new build in place and
// starts it.
TEST_F(SwapE2eTest, LauncherOfAnotherMachineWaitsForTheSwapOrFindsTheFolderFreeOfAKilledOne) {
  sandbox.InstallLauncher("", DUVIRADI_HELD_SWAP_EXE);
  OtherMachine machine(sandbox.Root());
  ASSERT_TRUE(machine.Up());
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "first launcher killed mid-swap" : "first launcher waited for");
    for (const char* name : {kPending, kCurrent, kPrevious, "ide-record-b.txt", "b.log"}) {
      DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    }
    const std::string round = killed ? "killed" : "waited";
    sandbox.MakeDirectory("hold-a-" + round);
    sandbox.MakeDirectory("hold-b-" + round);
    // Where the first was killed, the second finishes the swap unheld.
    if (killed) sandbox.WriteFile("hold-b-" + round + "\\go", "");
    const auto hold = [&](const char* machine_name, const char* file) {
      return sandbox.Path(std::string("hold-") + machine_name + "-" + round + "\\" + file);
    };
    const auto noted = [](const std::string& file) {
      return GetFileAttributesW(win32::Widen(file).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    Lay(true, true, false);
    RunOptions first;
    first.environment = {{"DUVIRADI_SWAP_HOLD", sandbox.Path("hold-a-" + round)}};
    bool second_kept_out = false;
    bool second_moved = false;
    bool second_started = false;
    first.kill_when = [&] {
      if (!noted(hold("a", "moving"))) return false;
      if (!std::exchange(second_started, true)) {
        // The first holds the folder here, its new build not yet in place.
        machine.Start(sandbox.Path("startduviradi.exe"), {"--nsc", "--debug-log=" + sandbox.Path("b.log")},
                      {{"FAKEIDE_RECORD", sandbox.Path("ide-record-b.txt")},
                       {"FAKEIDE_SCRIPT", sandbox.Path("ide-script.txt")},
                       {"DUVIRADI_SWAP_HOLD", sandbox.Path("hold-b-" + round)}});
      }
      if (killed) return true;
      if (second_kept_out || second_moved) return false;
      // A second launcher that moves a build while the first is under way
      // is let go at once: the folder shows what the two made of it.
      second_moved = noted(hold("b", "moving"));
      second_kept_out = noted(hold("b", "kept-out"));
      if (second_moved) sandbox.WriteFile("hold-b-" + round + "\\go", "");
      if (second_kept_out || second_moved) sandbox.WriteFile("hold-a-" + round + "\\go", "");
      return false;
    };
    first.timeout_ms = 120000;
    const LauncherResult result = sandbox.Run("--nsc", {}, first);
    const std::optional<std::uint32_t> second_status = machine.WaitForEnd(60000);
    EXPECT_FALSE(second_moved) << "the second launcher moved a build while the first was under way";
    ASSERT_TRUE(second_status.has_value()) << "the second launcher never ended: a dialog, or a hang\n"
                                           << sandbox.ReadFile("b.log");
    EXPECT_EQ(*second_status, 0u) << sandbox.ReadFile("b.log");
    EXPECT_TRUE(result.dialogs.empty());
    EXPECT_EQ(result.killed, killed);
    if (!killed) {
      EXPECT_TRUE(second_kept_out);
      EXPECT_EQ(result.exit_code, 0u);
      ASSERT_EQ(result.runs.size(), 1u);
      EXPECT_EQ(result.runs[0].build, "new");
    }
    const std::vector<IdeRun> second_runs = sandbox.ReadRecord("ide-record-b.txt");
    ASSERT_EQ(second_runs.size(), 1u) << sandbox.ReadFile("b.log");
    EXPECT_EQ(second_runs[0].build, "new");
    EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
    EXPECT_EQ(Programs(), (std::vector<std::string>{"duviradi.exe", "duviradi.old.exe"}));
  }
}

// Held from before the launcher starts until 0.3 s after its splash shows
// (the swap comes next), a tenth of the launcher's patience.
TEST_F(SwapE2eTest, FileHeldForAMomentIsWaitedOut) {
  Lay(true, true, true);
  FileHolder holder(sandbox.Path(kPending));
  ASSERT_TRUE(holder.Holding());
  std::atomic<bool> over = false;
  std::jthread release([&] {
    const std::string launcher = sandbox.Path("startduviradi.exe");
    while (!over.load() && !SplashOfProgramVisible(launcher)) Sleep(10);
    Sleep(300);
    holder.Release();
  });
  const LauncherResult result = sandbox.Run("");
  over = true;
  release.join();
  EXPECT_TRUE(result.dialogs.empty());
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "new");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
}

TEST_F(SwapE2eTest, FileHeldLongerIsAskedAboutAfterTheLaunchersPatienceStopLosesNothing) {
  Lay(true, true, true);
  FileHolder holder(sandbox.Path(kCurrent));
  ASSERT_TRUE(holder.Holding());
  const LauncherResult result = sandbox.Run("--nsc", PressCaption("Stop"));
  holder.Release();
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.AllText().rfind("Can't rename \"" + Name(kCurrent) + "\"", 0), 0u);
  // After the launcher's patience (about 3 s), however fast the machine.
  EXPECT_GE(result.dialogs[0].appeared_ms, 2500u);
  ReportFigure("swap_question_after_launch_ms", result.dialogs[0].appeared_ms);
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_TRUE(result.runs.empty());
  EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));
}

// A program holding the previous build for a moment while a swap works (a
// scanner, a backup) is waited for: no copy is moved aside under a new name
// to be left behind.
TEST_F(SwapE2eTest, PreviousBuildHeldDuringASwapLeavesNoCopyBehind) {
  constexpr int kRounds = 20;
  Lay(false, true, true);
  for (int round = 0; round < kRounds; ++round) {
    // 0.3 to 1.5 s: each of the launcher's pauses but the last is met, and
    // the hold ends with half the launcher's patience (about 3 s) to spare.
    const int hold_ms = 300 + round * 1200 / (kRounds - 1);
    SCOPED_TRACE("held " + std::to_string(hold_ms) + " ms");
    sandbox.InstallIde("", "b" + std::to_string(round), kPending);
    FileHolder holder(sandbox.Path(kPrevious));
    ASSERT_TRUE(holder.Holding());
    std::jthread release([&holder, hold_ms] {
      Sleep(static_cast<DWORD>(hold_ms));
      holder.Release();
    });
    const LauncherResult result = sandbox.Run("--nsc");
    release.join();
    EXPECT_TRUE(result.dialogs.empty());
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].build, "b" + std::to_string(round));
    EXPECT_EQ(Programs(), (std::vector<std::string>{"duviradi.exe", "duviradi.old.exe"}));
  }
  const LauncherResult clean = sandbox.Run("--nsc");
  EXPECT_TRUE(clean.dialogs.empty());
  EXPECT_EQ(Programs(), (std::vector<std::string>{"duviradi.exe", "duviradi.old.exe"}));
}

TEST_F(SwapE2eTest, SecondIdeRunningFromThePreviousVersionDoesNotBlockTheUpdate) {
  Lay(true, true, true);
  // Another IDE window, started from the previous version, stays open.
  const std::string running_name = "Local\\DuvirADI.Test.SecondIde." + std::to_string(GetCurrentProcessId());
  const win32::UniqueHandle running(CreateEventW(nullptr, TRUE, FALSE, win32::Widen(running_name).c_str()));
  ASSERT_TRUE(running);
  sandbox.WriteFile("second-script.txt", "0 signal " + running_name + " sleep 20000\n");
  SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", win32::Widen(sandbox.Path("second-script.txt")).c_str());
  const testkit::StartedProgram second = testkit::StartProgram(win32::Widen("\"" + sandbox.Path(kPrevious) + "\""));
  SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", nullptr);
  ASSERT_TRUE(second.Started()) << win32::SystemErrorText(second.error);
  // It runs from the file once it says so.
  ASSERT_EQ(WaitForSingleObject(running.Get(), 30000), WAIT_OBJECT_0);

  const LauncherResult result = sandbox.Run("--nsc");
  EXPECT_TRUE(result.dialogs.empty());
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "new");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"}));
  EXPECT_EQ(BuildOf(sandbox.ReadFile("app\\duviradi.old.1.exe")), "old");

  // Once that IDE has ended, the next update clears the set-aside copy away.
  TerminateProcess(second.process.Get(), 0);
  WaitForSingleObject(second.process.Get(), 5000);
  sandbox.InstallIde("", "newer", kPending);
  const LauncherResult next = sandbox.Run("--nsc");
  EXPECT_TRUE(next.dialogs.empty());
  EXPECT_FALSE(sandbox.Exists("app\\duviradi.old.1.exe"));
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "newer", "new"}));
}

TEST_F(SwapE2eTest, BrokenPendingBuildIsSetAsideAndTheCurrentOneStarts) {
  Lay(false, true, false);
  sandbox.WriteFile(kPending, std::string(4096, 'x'));
  const LauncherResult result = sandbox.Run("--nsc");
  ASSERT_EQ(result.dialogs.size(), 1u);
  const DialogSeen& dialog = result.dialogs[0].dialog;
  EXPECT_EQ(dialog.caption, "New build not used");
  EXPECT_EQ(dialog.AllText(), "The new build \"" + Name(kPending) +
                                  "\" is not a complete program (no MZ header).\rIt was renamed to \"" +
                                  Name(kPending) + ".incomplete\". The current build is started.");
  EXPECT_EQ(dialog.ButtonCaptions(), std::vector<std::string>{"OK"});
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "cur");
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(sandbox.ReadFile("app\\duviradi.new.exe.incomplete"), std::string(4096, 'x'));
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "cur", ""}));
}

TEST_F(SwapE2eTest, ReadOnlyBuildsDoNotBlockLaterUpdates) {
  Lay(false, true, false);
  for (const char* build : {"b1", "b2", "b3"}) {
    sandbox.InstallIde("", build, kPending);
    SetFileAttributesW(win32::Widen(sandbox.Path(kPending)).c_str(), FILE_ATTRIBUTE_READONLY);
    const LauncherResult result = sandbox.Run("--nsc");
    EXPECT_TRUE(result.dialogs.empty()) << build;
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].build, build);
  }
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "b3", "b2"}));
  // Nothing piles up beside them: no copy moved aside, no old build left.
  EXPECT_EQ(Programs(), (std::vector<std::string>{"duviradi.exe", "duviradi.old.exe"}));
}

TEST_F(SwapE2eTest, IdeThatAlwaysAsksForARestartIsStoppedByTheUser) {
  sandbox.InstallIde();
  sandbox.Script(std::vector<std::string>(8, "99"));
  const LauncherResult result = sandbox.Run("", PressCaption("Stop"));
  EXPECT_EQ(result.runs.size(), 5u);
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.caption, "DuvirADI keeps restarting");
  EXPECT_EQ(result.dialogs[0].dialog.ButtonCaptions(), (std::vector<std::string>{"Start again", "Stop"}));
  EXPECT_FALSE(result.dialogs[0].splash_visible);
  EXPECT_EQ(result.exit_code, 0u);
}

}  // namespace
}  // namespace duviradi::testkit
