// A build put in place is on trial for every launcher, not only the one
// that swapped it in: the next launcher, a later start after a kill, a
// shutdown or an unanswered question. A crash at the start is either asked
// about or reported, never a silent end.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

const std::string kDefaultFailed = kDefaultExe + ".failed";

// The folder as a launcher leaves it once it has put the new build in place
// and before any run of it has lasted: "new" on trial, "cur" beside it.
void LaySwappedFolder(FakeFileSystem& files) {
  files.AddProgram(kDefaultExe, "new");
  files.AddProgram(kDefaultPrevious, "cur");
  files.AddFile(kDefaultTrial, RecordNaming(files, kDefaultExe));
}

// A launcher of the folder whose IDE runs `statuses` (each ending at once).
std::unique_ptr<LauncherRig> Launcher(FakeFileSystem& files, FakeLocks& locks,
                                      std::deque<std::optional<std::uint32_t>> statuses,
                                      std::deque<ModalResult> answers = {}) {
  files.AddDirectory("C:\\");  // where the debug log goes
  auto rig = std::make_unique<LauncherRig>(files, locks);
  rig->SetArguments("--nsc --debug-log=C:\\log.txt");
  rig->fake.processes.exit_statuses = std::move(statuses);
  rig->fake.dialogs.answers = std::move(answers);
  return rig;
}

// current, previous, failed
std::vector<std::string> Builds(FakeFileSystem& files) {
  return {files.Content(kDefaultExe), files.Content(kDefaultPrevious), files.Content(kDefaultFailed)};
}

// Three launchers against a build that crashes at once: one of them asks,
// and the user's "Start previous" puts the working build back while another
// launcher's run of the new build is still ending: done, or halfway (the
// new build set aside, the working one not back yet). That launcher starts
// the working build, as if it had waited for the answer, with no report
// about a build that is no longer there.
TEST(BuildTrialTest, CrashOfABuildPutAsideMeanwhileStartsTheWorkingBuild) {
  for (const bool halfway : {false, true}) {
    SCOPED_TRACE(halfway ? "halfway" : "done");
    FakeFileSystem files;
    FakeLocks locks;
    LaySwappedFolder(files);
    const auto late = Launcher(files, locks, {0xC0000005u, 0});
    std::vector<std::string> started;
    late->fake.processes.on_start = [&] { started.push_back(files.Content(kDefaultExe)); };
    bool answered = false;
    late->fake.processes.on_wait = [&] {
      if (std::exchange(answered, true)) return;
      // Another launcher's "Start previous", while this run ends.
      files.RenameFile(kDefaultExe, kDefaultFailed);
      if (halfway) return;
      files.RenameFile(kDefaultPrevious, kDefaultExe);
      files.RemoveFile(kDefaultTrial);
    };
    EXPECT_EQ(late->StartAndRun(), 0);
    EXPECT_TRUE(late->fake.dialogs.shown.empty()) << late->fake.dialogs.shown[0].text;
    EXPECT_EQ(started, (std::vector<std::string>{"new", "cur"}));
    EXPECT_EQ(Builds(files), (std::vector<std::string>{"cur", "", "new"}));
  }
}

// Another launcher's question about the build in place stands (the build
// crashed there): this one does not start that build again, which would
// bring Windows' error window once more, but waits for the answer, which
// serves it too.
TEST(BuildTrialTest, StandingQuestionIsWaitedForNotRunIntoAgain) {
  for (const ModalResult answer : {ModalResult::kYes, ModalResult::kNo}) {
    const bool start_previous = answer == ModalResult::kYes;
    SCOPED_TRACE(start_previous ? "Start previous" : "Stop");
    FakeFileSystem files;
    FakeLocks locks;
    LaySwappedFolder(files);
    const auto asking = Launcher(files, locks, {0xC0000005u, 0}, {answer});
    const auto waiting = Launcher(files, locks, {0});
    std::vector<std::string> started;
    waiting->fake.processes.on_start = [&] { started.push_back(files.Content(kDefaultExe)); };
    Rendezvous meeting;
    bool waits = false;
    locks.on_wait = [&](const std::string&) { meeting.Note([&] { waits = true; }); };
    std::thread other;
    int waiting_status = -1;
    asking->fake.dialogs.while_asking = [&](const Dialog&) {
      other = std::thread([&] { waiting_status = waiting->StartAndRun(); });
      meeting.WaitUntil([&] { return waits; });
    };
    EXPECT_EQ(asking->StartAndRun(), start_previous ? 0 : 1);
    ASSERT_TRUE(other.joinable());
    other.join();
    EXPECT_EQ(waiting_status, start_previous ? 0 : 1);
    EXPECT_EQ(started, start_previous ? std::vector<std::string>{"cur"} : std::vector<std::string>{});
    EXPECT_TRUE(waiting->fake.dialogs.shown.empty());
    // Stopped without a start of its own, it says why.
    EXPECT_EQ(files.Content("C:\\log.txt").find("The new build \"" + kDefaultExe +
                                                "\" was stopped by another launcher's question\r\n") !=
                  std::string::npos,
              !start_previous);
  }
}

struct RoadCase {
  const char* name;
  std::function<void(FakeFileSystem&)> lay;
  ModalResult answer;
  int exit_status;
  const char* dialog;  // the caption of the one dialog: the question, or "" for the report
  std::vector<std::string> builds_after;
  bool record_after;
};

// The launcher that meets the build, not the one that swapped it in: what it
// finds in the folder decides what it does when the build crashes at once.
TEST(BuildTrialRoadsTest, NextLauncherAsksOrReportsByWhatTheFolderSays) {
  const RoadCase cases[] = {
      {"on trial, put back", LaySwappedFolder, ModalResult::kYes, 0, "New build failed", {"cur", "", "new"}, false},
      {"on trial, stopped", LaySwappedFolder, ModalResult::kNo, 1, "New build failed", {"new", "cur", ""}, true},
      {"a record naming another file",
       [](FakeFileSystem& files) {
         files.AddProgram(kDefaultExe, "new");
         files.AddProgram(kDefaultPrevious, "cur");
         files.AddFile(kDefaultTrial, RecordNaming(files, kDefaultPrevious));
       },
       ModalResult::kYes,
       1,
       "",
       {"new", "cur", ""},
       true},
      {"a record cut short by a kill",
       [](FakeFileSystem& files) {
         files.AddProgram(kDefaultExe, "new");
         files.AddProgram(kDefaultPrevious, "cur");
         const std::string whole = RecordNaming(files, kDefaultExe);
         files.AddFile(kDefaultTrial, whole.substr(0, whole.size() - 1));
       },
       ModalResult::kYes,
       1,
       "",
       {"new", "cur", ""},
       true},
      {"on trial, nothing to go back to",
       [](FakeFileSystem& files) {
         files.AddProgram(kDefaultExe, "new");
         files.AddFile(kDefaultTrial, RecordNaming(files, kDefaultExe));
       },
       ModalResult::kYes,
       1,
       "",
       {"new", "", ""},
       true},
      {"no record",
       [](FakeFileSystem& files) {
         files.AddProgram(kDefaultExe, "new");
         files.AddProgram(kDefaultPrevious, "cur");
       },
       ModalResult::kYes,
       1,
       "",
       {"new", "cur", ""},
       false},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    FakeLocks locks;
    c.lay(files);
    const auto rig = Launcher(files, locks, {0xC0000005u, 0}, {c.answer});
    EXPECT_EQ(rig->StartAndRun(), c.exit_status);
    ASSERT_EQ(rig->fake.dialogs.shown.size(), 1u);
    const Dialog& dialog = rig->fake.dialogs.shown[0];
    EXPECT_EQ(dialog.caption, c.dialog);
    if (*c.dialog == '\0') {
      EXPECT_EQ(dialog.text, "The DuvirADI executable \"" + kDefaultExe +
                                 "\" ended within seconds with status 0xC0000005 (access violation).");
    }
    EXPECT_EQ(Builds(files), c.builds_after);
    EXPECT_EQ(files.Has(kDefaultTrial), c.record_after);
  }
}

// A question nobody answered (the launcher killed at it, Windows shut down)
// is asked again by the next start, and the next after that.
TEST(BuildTrialTest, QuestionLeftStandingIsAskedAgainByEveryLaterStart) {
  FakeFileSystem files;
  FakeLocks locks;
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  {
    const auto first = Launcher(files, locks, {0xC0000005u});
    first->fake.dialogs.while_asking = [](const Dialog&) { throw Killed{}; };
    EXPECT_THROW(first->StartAndRun(), Killed);
  }
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("later start " + std::to_string(start));
    const auto later = Launcher(files, locks, {0xC0000005u}, {ModalResult::kNo});
    EXPECT_EQ(later->StartAndRun(), 1);
    ASSERT_EQ(later->fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(later->fake.dialogs.shown[0].caption, "New build failed");
  }
  const auto last = Launcher(files, locks, {0xC0000005u, 0}, {ModalResult::kYes});
  EXPECT_EQ(last->StartAndRun(), 0);
  EXPECT_EQ(Builds(files), (std::vector<std::string>{"cur", "", "new"}));
  EXPECT_FALSE(files.Has(kDefaultTrial));
}

// One run of 10 s proves the build, whichever launcher ran it: a later
// crash is the IDE's own, reported without a question.
TEST(BuildTrialTest, RunThatLastedEndsTheTrialForEveryLauncher) {
  // The record may be held for a moment as it is removed (a scanner opening
  // it): the removal waits that out like any other step.
  for (const bool held_for_a_moment : {false, true}) {
    SCOPED_TRACE(held_for_a_moment ? "record held for a moment" : "record free");
    FakeFileSystem files;
    FakeLocks locks;
    LaySwappedFolder(files);
    if (held_for_a_moment) {
      files.before_call = [&files, held = false](const std::string& call, const std::string& path) mutable {
        if (call == "remove" && path == kDefaultTrial && !std::exchange(held, true))
          files.Lock(kDefaultTrial, "Sharing violation.", FileError::kInUse, 2);
      };
    }
    const auto lasting = Launcher(files, locks, {0});
    lasting->RunsLast(kFreshBuildFailureMs);
    EXPECT_EQ(lasting->StartAndRun(), 0);
    files.before_call = nullptr;
    EXPECT_FALSE(files.Has(kDefaultTrial));
    // Gone without a word: nothing failed.
    EXPECT_EQ(files.Content("C:\\log.txt").find("Can't"), std::string::npos);

    const auto crashing = Launcher(files, locks, {0xC0000005u}, {ModalResult::kYes});
    EXPECT_EQ(crashing->StartAndRun(), 1);
    ASSERT_EQ(crashing->fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(crashing->fake.dialogs.shown[0].kind, DialogKind::kError);
    EXPECT_EQ(Builds(files), (std::vector<std::string>{"new", "cur", ""}));
  }
}

// A shorter run, or a restart, proves nothing: the trial stands for the next launcher.
TEST(BuildTrialTest, QuickRunsLeaveTheTrialStanding) {
  FakeFileSystem files;
  FakeLocks locks;
  LaySwappedFolder(files);
  const std::string record = files.Content(kDefaultTrial);
  const auto quick = Launcher(files, locks, {99, 0});
  EXPECT_EQ(quick->StartAndRun(), 0);
  EXPECT_EQ(files.Content(kDefaultTrial), record);
}

// Where the folder takes no record, the launcher that swapped still offers
// the previous build, says why the others can't, and nothing is lost.
TEST(BuildTrialTest, RecordThatCannotBeWrittenBlocksNothing) {
  FakeFileSystem files;
  FakeLocks locks;
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  files.Lock(kDefaultTrial, "Access denied.", FileError::kOther);
  const auto swapping = Launcher(files, locks, {0xC0000005u}, {ModalResult::kNo});
  EXPECT_EQ(swapping->StartAndRun(), 1);
  ASSERT_EQ(swapping->fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(swapping->fake.dialogs.shown[0].caption, "New build failed");
  EXPECT_NE(files.Content("C:\\log.txt")
                .find("Can't record the new build's trial in \"" + kDefaultTrial +
                      "\": only this launcher will offer the previous build\r\n"),
            std::string::npos);

  // The next launcher knows of no trial: the crash is reported, not silent.
  const auto next = Launcher(files, locks, {0xC0000005u});
  EXPECT_EQ(next->StartAndRun(), 1);
  ASSERT_EQ(next->fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(next->fake.dialogs.shown[0].kind, DialogKind::kError);
  EXPECT_EQ(Builds(files), (std::vector<std::string>{"new", "cur", ""}));
}

TEST(BuildTrialTest, RecordThatCannotBeReadIsSaidAndTheCrashReported) {
  FakeFileSystem files;
  FakeLocks locks;
  LaySwappedFolder(files);
  files.Lock(kDefaultTrial, "Access denied.", FileError::kOther);
  const auto rig = Launcher(files, locks, {0xC0000005u});
  EXPECT_EQ(rig->StartAndRun(), 1);
  ASSERT_EQ(rig->fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig->fake.dialogs.shown[0].kind, DialogKind::kError);
  EXPECT_NE(
      files.Content("C:\\log.txt").find("Can't read the trial record \"" + kDefaultTrial + "\": Access denied.\r\n"),
      std::string::npos);
  EXPECT_EQ(Builds(files), (std::vector<std::string>{"new", "cur", ""}));
}

// Where the system can't tell one file from another there is no record to
// write: the launcher that swapped still asks, and says why no other will.
TEST(BuildTrialTest, WithoutFileIdentitiesTheSwappingLauncherStillAsks) {
  const struct {
    ModalResult answer;
    int status;
    std::vector<std::string> builds_after;  // current, previous, failed
  } cases[] = {
      {ModalResult::kYes, 0, {"cur", "", "new"}},
      // Stop leaves no record behind either: one would hold a bare "stop"
      // that no launcher ever removes.
      {ModalResult::kNo, 1, {"new", "cur", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    FakeFileSystem files;
    FakeLocks locks;
    files.file_identities = false;
    files.AddProgram(kDefaultPending, "new");
    files.AddProgram(kDefaultExe, "cur");
    const auto rig = Launcher(files, locks, {0xC0000005u, 0}, {c.answer});
    EXPECT_EQ(rig->StartAndRun(), c.status);
    ASSERT_EQ(rig->fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig->fake.dialogs.shown[0].caption, "New build failed");
    EXPECT_NE(files.Content("C:\\log.txt")
                  .find("The system can't tell which file \"" + kDefaultPending +
                        "\" is: only this launcher will offer the previous build\r\n"),
              std::string::npos);
    EXPECT_EQ(Builds(files), c.builds_after);
    EXPECT_FALSE(files.Has(kDefaultTrial));
  }
}

// A record the launcher can't change (held by another program for good):
// nothing is blocked, and the log says what could not be noted.
TEST(BuildTrialTest, RecordHeldForGoodBlocksNothingAndIsSaid) {
  const struct {
    const char* name;
    ModalResult answer;
    std::uint32_t lifetime_ms;  // of the first run
    const char* said;
    bool held_from_removal = false;  // else from the build's start on
  } cases[] = {
      {"Stop can't be noted", ModalResult::kNo, 0,
       "Can't note the answer Stop in \"C:\\Tools\\Launcher\\app/duviradi.trial\": launchers waiting for it will "
       "ask again"},
      {"the proven build's record can't be read", ModalResult::kNo, kFreshBuildFailureMs,
       "Can't read the trial record \"C:\\Tools\\Launcher\\app/duviradi.trial\": Sharing violation."},
      {"the proven build's record can't be removed", ModalResult::kNo, kFreshBuildFailureMs,
       "Can't remove the trial record \"C:\\Tools\\Launcher\\app/duviradi.trial\": Sharing violation.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    FakeLocks locks;
    files.AddProgram(kDefaultPending, "new");
    files.AddProgram(kDefaultExe, "cur");
    const auto rig = Launcher(files, locks, {c.lifetime_ms == 0 ? 0xC0000005u : 0u}, {c.answer});
    // Held once the record is written: from the build's start on, or from
    // the first try to remove it.
    const auto hold = [&] { files.Lock(kDefaultTrial, "Sharing violation."); };
    if (c.held_from_removal) {
      files.before_call = [&](const std::string& call, const std::string& path) {
        if (call == "remove" && path == kDefaultTrial) hold();
      };
    } else {
      rig->fake.processes.on_start = hold;
    }
    rig->RunsLast(c.lifetime_ms);
    EXPECT_EQ(rig->StartAndRun(), c.lifetime_ms == 0 ? 1 : 0);
    files.before_call = nullptr;
    EXPECT_NE(files.Content("C:\\log.txt").find(std::string(c.said) + "\r\n"), std::string::npos);
    EXPECT_EQ(Builds(files), (std::vector<std::string>{"new", "cur", ""}));
  }
}

// The launcher that put a build in place runs it for long; meanwhile another
// launcher puts a newer build in place. The long run proves the build that
// ran, not the newer one: that one stays on trial.
TEST(BuildTrialTest, LongRunProvesTheBuildThatRanNotANewerOne) {
  FakeFileSystem files;
  FakeLocks locks;
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  const auto first = Launcher(files, locks, {0});
  first->fake.processes.on_wait = [&] {
    first->fake.clock.ticks += kFreshBuildFailureMs;
    files.AddProgram(kDefaultPending, "newer");
    const auto second = Launcher(files, locks, {0});
    EXPECT_EQ(second->StartAndRun(), 0);
  };
  EXPECT_EQ(first->StartAndRun(), 0);
  EXPECT_EQ(files.Content(kDefaultExe), "newer");
  ASSERT_TRUE(files.Has(kDefaultTrial));
  EXPECT_EQ(files.Content(kDefaultTrial), RecordNaming(files, kDefaultExe));
}

// Lays a new build beside the working one and runs a launcher on it whose
// IDE ends at once with 0, killed before call `kill_before` of the file seam
// when set. How many calls it made.
std::size_t SwapKilledBefore(FakeFileSystem& files, FakeLocks& locks, std::optional<std::size_t> kill_before) {
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  const auto first = Launcher(files, locks, {0});
  return RunKilledBefore(*first, kill_before);
}

// The swapping launcher killed before any step of its swap, the record's
// writing included: the next launcher whose build crashes at once asks or
// reports, never ends silently, and no build is lost.
TEST(BuildTrialTest, KillAtAnyStepOfTheSwapLeavesNoSilentCrash) {
  std::size_t steps = 0;
  {
    FakeFileSystem files;
    FakeLocks locks;
    steps = SwapKilledBefore(files, locks, std::nullopt);
  }
  ASSERT_GT(steps, 5u);
  for (std::size_t step = 0; step <= steps; ++step) {
    SCOPED_TRACE("killed before call " + std::to_string(step));
    FakeFileSystem files;
    FakeLocks locks;
    SwapKilledBefore(files, locks, step);
    const auto next = Launcher(files, locks, {0xC0000005u, 0}, {ModalResult::kYes});
    const int status = next->StartAndRun();
    ASSERT_EQ(next->fake.dialogs.shown.size(), 1u);
    // Asked, the previous build is back and runs; reported, the crash ends the launcher.
    const bool asked = next->fake.dialogs.shown[0].caption == "New build failed";
    EXPECT_EQ(status, asked ? 0 : 1);
    // Once the new build was in place, it was on trial.
    EXPECT_TRUE(asked || files.Content(kDefaultExe) == "cur");
    std::vector<std::string> builds = Builds(files);
    std::sort(builds.begin(), builds.end());
    EXPECT_EQ(builds, (std::vector<std::string>{"", "cur", "new"}));
  }
}

// The previous build put back at start-up (a launcher killed while going
// back) that crashes at once is reported and stays where it is: nothing is
// renamed back and forth, start after start.
TEST(BuildTrialTest, BrokenPreviousBuildPutBackIsReportedAndStays) {
  FakeFileSystem files;
  FakeLocks locks;
  files.AddProgram(kDefaultPrevious, "old");
  files.AddProgram(kDefaultFailed, "new");
  files.AddFile(kDefaultTrial, RecordNaming(files, kDefaultFailed));
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const auto rig = Launcher(files, locks, {0xC0000005u});
    EXPECT_EQ(rig->StartAndRun(), 1);
    ASSERT_EQ(rig->fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig->fake.dialogs.shown[0].kind, DialogKind::kError);
    EXPECT_EQ(Builds(files), (std::vector<std::string>{"old", "", "new"}));
    EXPECT_FALSE(files.Has(kDefaultTrial));
  }
}

}  // namespace
}  // namespace duviradi::testkit
