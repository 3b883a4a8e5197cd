// A launcher that waits for longer than Windows gives a window before it
// calls it not responding says what it waits for, in a window with one
// button, Stop: for the folder, while a launcher of another session or
// machine puts a build in place or asks about one, and for the IDE that
// asked for this start to end. Stop ends the launcher with status 0 and
// changes nothing; a wait that ends takes the window away without a click.

#include <gtest/gtest.h>

#include "launcher/FolderLockText.h"
#include "launcher/ToldWait.h"
#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

const std::string kDefaultLock = "C:\\Tools\\Launcher\\app/duviradi.lock";
const std::string kOtherHolder =
    LockFileText({"OTHERPC", "Ann", "77", "putting a new build in place"});

// Held for `hold_ms` from now on the rig's clock: each look lets the time it
// may wait pass, and says whether the holder still holds.
std::function<bool(std::uint32_t)> HeldFor(FakeClock& clock, std::uint32_t hold_ms) {
  const std::uint32_t until = clock.ticks + hold_ms;
  return [&clock, until](std::uint32_t wait_ms) {
    if (clock.ticks + wait_ms >= until) {
      clock.ticks = std::max(clock.ticks, until);
      return false;
    }
    clock.ticks += wait_ms;
    return true;
  };
}

struct WaitCase {
  const char* name;
  std::uint32_t hold_ms;
  bool stop;  // the user presses Stop
};

const WaitCase kWaitCases[] = {
    {"short: said nothing", 3000, false},
    {"long: told, and over without a click", 9000, false},
    {"for good: told, and stopped", 1000000000u, true},
};

TEST(ToldWaitTest, FolderHeldOnAnotherMachineIsWaitedForAndToldPastFiveSeconds) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.SetArguments("");
    rig.fake.files.AddProgram(kDefaultPending, "new");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    const auto before = rig.fake.files.Snapshot();
    rig.fake.locks.held_elsewhere = HeldFor(rig.fake.clock, c.hold_ms);
    rig.fake.locks.held_elsewhere_text = kOtherHolder;
    if (c.stop) rig.fake.dialogs.answers = {ModalResult::kCancel};
    bool splash_while_told = true;
    rig.fake.dialogs.while_asking = [&](const Dialog&) { splash_while_told = rig.fake.windows.SplashVisible(); };

    EXPECT_EQ(rig.StartAndRun(), 0);
    const bool told = c.hold_ms > kSilentWaitMs;
    ASSERT_EQ(rig.fake.dialogs.shown.size(), told ? 1u : 0u);
    if (told) {
      const Dialog& dialog = rig.fake.dialogs.shown[0];
      EXPECT_EQ(dialog.kind, DialogKind::kInformation);
      EXPECT_EQ(dialog.caption, "");  // the standard one
      EXPECT_EQ(dialog.text,
                "Waiting for DuvirADI on OTHERPC (user Ann) to finish putting a new build in place in "
                "\"C:\\Tools\\Launcher\".");
      ASSERT_EQ(dialog.buttons.size(), 1u);
      EXPECT_EQ(dialog.buttons[0].caption, "Stop");
      EXPECT_EQ(dialog.buttons[0].access_key, 's');
      EXPECT_FALSE(splash_while_told);
    }
    if (c.stop) {
      EXPECT_TRUE(rig.fake.processes.runs.empty());
      EXPECT_EQ(rig.fake.files.Snapshot(), before);
    } else {
      ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
      EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new");
      EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), "cur");
    }
  }
}

TEST(ToldWaitTest, PreviousIdeIsWaitedForAndToldPastFiveSeconds) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.SetArguments("--nsc --ferraide-pid=1234");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    const std::uint32_t asked = rig.fake.clock.ticks;
    const std::function<bool(std::uint32_t)> held = HeldFor(rig.fake.clock, c.hold_ms);
    rig.fake.processes.previous_ide_ends = [held](std::uint32_t wait_ms) { return !held(wait_ms); };
    if (c.stop) rig.fake.dialogs.answers = {ModalResult::kCancel};

    EXPECT_EQ(rig.StartAndRun(), 0);
    const bool told = c.hold_ms > kSilentWaitMs;
    ASSERT_EQ(rig.fake.dialogs.shown.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(rig.fake.dialogs.shown[0].text, "Waiting for the previous DuvirADI (process 1234) to end.");
      EXPECT_EQ(rig.fake.dialogs.shown[0].buttons[0].caption, "Stop");
    }
    if (c.stop) {
      EXPECT_TRUE(rig.fake.processes.runs.empty());
    } else {
      // The IDE starts once the one that asked has ended, not before.
      ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
      EXPECT_GE(rig.fake.processes.runs[0].start_tick - asked, c.hold_ms);
    }
  }
}

// The IDE that asked has ended and its id went to a program started after
// this launcher: that program is not waited for, and the log says why.
TEST(ToldWaitTest, ReusedProcessIdIsNotWaitedFor) {
  LauncherRig rig;
  rig.fake.files.AddDirectory("C:\\");
  rig.SetArguments("--nsc --ferraide-pid=1234 --debug-log=C:\\log.txt");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
  rig.fake.processes.previous_ide_started_later = true;
  rig.fake.processes.previous_ide_ends = [](std::uint32_t) -> bool { throw std::logic_error("waited for"); };
  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_TRUE(rig.fake.dialogs.shown.empty());
  EXPECT_EQ(rig.fake.processes.runs.size(), 1u);
  EXPECT_NE(rig.fake.files.Content("C:\\log.txt")
                .find("Process 1234 started after this launcher: not the IDE that asked for this start, not waited "
                      "for\r\n"),
            std::string::npos);
}

// While this launcher holds the folder, its lock file tells others who and
// what: the machine, the user, the process and the step.
TEST(ToldWaitTest, LockFileSaysWhoHoldsTheFolder) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  rig.fake.environment.variables["COMPUTERNAME"] = "BUILDPC";
  rig.fake.environment.variables["USERNAME"] = "Bo";
  rig.fake.files.AddProgram(kDefaultPending, "new");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
  std::string while_swapping;
  rig.fake.files.before_call = [&](const std::string& call, const std::string& path) {
    if (call == "rename" && path == kDefaultPending) while_swapping = rig.fake.locks.LockFileTexts()[kDefaultLock];
  };
  EXPECT_EQ(rig.StartAndRun(), 0);
  rig.fake.files.before_call = nullptr;
  EXPECT_EQ(while_swapping,
            "Start DuvirADI holds this folder's builds\r\nmachine: BUILDPC\r\nuser: Bo\r\nprocess: 4242\r\n"
            "doing: putting a new build in place\r\n");
  // Neither taken for a build nor moved: the builds are where they belong.
  EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new");
}

TEST(ToldWaitTest, LockFileThatCannotBeMadeIsSaidAndBlocksNothing) {
  LauncherRig rig;
  rig.fake.files.AddDirectory("C:\\");
  rig.SetArguments("--nsc --debug-log=C:\\log.txt");
  rig.fake.files.AddProgram(kDefaultPending, "new");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
  rig.fake.locks.file_failure = "Access denied.";
  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new");
  EXPECT_NE(rig.fake.files.Content("C:\\log.txt")
                .find("Can't lock \"" + kDefaultLock +
                      "\" (Access denied.): launchers of other sessions or machines are not kept out meanwhile\r\n"),
            std::string::npos);
}

// What the window says of a holder its lock file does not name.
TEST(ToldWaitTest, HolderTextCutShortNamesNobody) {
  for (const std::string& text : {std::string(), std::string("Start DuvirADI holds this folder's builds\r\nmach")}) {
    EXPECT_EQ(WaitingForFolderText(ReadLockFileText(text), "C:\\Tools\\"),
              "Waiting for another DuvirADI to finish with the builds in \"C:\\Tools\".");
  }
  // A launcher at a drive's root names the root as Windows writes it.
  EXPECT_EQ(WaitingForFolderText(std::nullopt, "D:\\"),
            "Waiting for another DuvirADI to finish with the builds in \"D:\\\".");
}

// A trial record left for a build that is no longer in place (the previous
// build put back, say) tells of no question about the build that starts:
// it starts at once, without waiting for a folder another launcher holds
// meanwhile for something else.
TEST(ToldWaitTest, RecordOfABuildNoLongerInPlaceKeepsNoStartWaiting) {
  LauncherRig rig;
  rig.SetArguments("");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
  rig.fake.files.AddProgram(kDefaultPrevious, "old");
  rig.fake.files.AddFile(kDefaultTrial, RecordNaming(rig.fake.files, kDefaultPrevious));
  rig.fake.locks.held_elsewhere = HeldFor(rig.fake.clock, 9000);
  rig.fake.locks.held_elsewhere_text = kOtherHolder;
  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_TRUE(rig.fake.dialogs.shown.empty());
  ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
}

}  // namespace
}  // namespace duviradi::testkit
