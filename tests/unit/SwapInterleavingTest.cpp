// Two launchers started together against one pending build (Explorer opens
// several files at once; two users or two machines over one folder): the
// second one starts at every step of the
// first's swap, on a thread of its own, and runs until it ends or waits for
// the folder's lock. Whatever the interleaving, the build is dealt with
// once and no build is lost: a whole build is put in place and both start
// it without a word; a broken one is set aside with one message, and both
// start the current build.

#include <gtest/gtest.h>

#include <thread>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

struct Outcome {
  int exit_status = -1;
  std::vector<std::string> started_builds;
  std::size_t dialogs = 0;
};

struct PendingKind {
  const char* name;
  bool whole;
  // The second launcher runs on another machine (or in another session)
  // over the same folder: only the folder's lock file is common to both.
  bool other_machine = false;
};

const std::string kBroken = "MZ cut short";

// Runs one launcher to its end, noting which build each start found in place.
// Without a splash: the one splash variable is the process's, and here two
// launchers share a process.
Outcome RunLauncher(LauncherRig& rig) {
  rig.SetArguments("--nsc");
  Outcome outcome;
  rig.fake.processes.on_start = [&] { outcome.started_builds.push_back(rig.fake.processes.runs.back().image); };
  outcome.exit_status = rig.StartAndRun();
  outcome.dialogs = rig.fake.dialogs.shown.size();
  return outcome;
}

void Lay(FakeFileSystem& files, bool whole) {
  if (whole) {
    files.AddProgram(kDefaultPending, "new");
  } else {
    files.AddFile(kDefaultPending, kBroken);
  }
  files.AddProgram(kDefaultExe, "cur");
  files.AddProgram(kDefaultPrevious, "old");
}

// How many calls of the file seam one launcher alone makes.
std::size_t CallsOfOneLauncher(bool whole) {
  FakeFileSystem files;
  FakeLocks locks;
  Lay(files, whole);
  std::size_t calls = 0;
  files.before_call = [&](const std::string&, const std::string&) { ++calls; };
  LauncherRig alone(files, locks);
  RunLauncher(alone);
  return calls;
}

class SwapInterleavingTest : public ::testing::TestWithParam<PendingKind> {};

// Runs the first launcher to its end; before its file call number `step`,
// the second starts on a thread of its own, and the first goes on once the
// second has ended or waits for the folder. Past the first's last call, the
// second runs after it.
std::pair<Outcome, Outcome> RunSecondAtStep(std::size_t step, FakeFileSystem& files, FakeLocks& first_locks,
                                            FakeLocks& second_locks, LauncherRig& first, LauncherRig& second) {
  Rendezvous meeting;
  bool second_paused_or_done = false;
  const auto first_thread = std::this_thread::get_id();
  const auto report = [&] { meeting.Note([&] { second_paused_or_done = true; }); };
  first_locks.on_wait = [&](const std::string&) {
    if (std::this_thread::get_id() != first_thread) report();
  };
  second_locks.on_wait = first_locks.on_wait;
  Outcome second_outcome;
  std::thread second_thread;
  std::size_t calls = 0;
  files.before_call = [&](const std::string&, const std::string&) {
    if (std::this_thread::get_id() != first_thread || calls++ != step) return;
    second_thread = std::thread([&] {
      second_outcome = RunLauncher(second);
      report();
    });
    meeting.WaitUntil([&] { return second_paused_or_done; });
  };
  const Outcome first_outcome = RunLauncher(first);
  if (second_thread.joinable()) {
    second_thread.join();
    files.before_call = nullptr;
  } else {
    files.before_call = nullptr;
    second_outcome = RunLauncher(second);
  }
  first_locks.on_wait = nullptr;
  second_locks.on_wait = nullptr;
  return {first_outcome, second_outcome};
}

TEST_P(SwapInterleavingTest, SecondLauncherAtEveryStepOfTheFirst) {
  const bool whole = GetParam().whole;
  const std::size_t steps = CallsOfOneLauncher(whole);
  ASSERT_GT(steps, 5u);
  for (std::size_t step = 0; step <= steps; ++step) {
    SCOPED_TRACE("second launcher starts before call " + std::to_string(step) + " of the first");
    FakeFileSystem files;
    FakeLocks locks;
    FakeLocks other_machine_locks;
    other_machine_locks.ShareLockFilesWith(locks);
    Lay(files, whole);
    LauncherRig first(files, locks);
    LauncherRig second(files, GetParam().other_machine ? other_machine_locks : locks);
    const auto [first_outcome, second_outcome] =
        RunSecondAtStep(step, files, locks, GetParam().other_machine ? other_machine_locks : locks, first, second);

    EXPECT_EQ(first.fake.windows.live_windows + second.fake.windows.live_windows, 0);
    for (const Outcome& outcome : {first_outcome, second_outcome}) {
      EXPECT_EQ(outcome.exit_status, 0);
      EXPECT_EQ(outcome.started_builds, std::vector<std::string>{whole ? "new" : "cur"});
    }
    EXPECT_EQ(first_outcome.dialogs + second_outcome.dialogs, whole ? 0u : 1u);
    EXPECT_EQ(files.Content(kDefaultExe), whole ? "new" : "cur");
    EXPECT_EQ(files.Content(kDefaultPrevious), whole ? "cur" : "old");
    EXPECT_FALSE(files.Has(kDefaultPending));
    EXPECT_EQ(files.Has(kDefaultPending + ".incomplete"), !whole);
    EXPECT_EQ(files.Content(kDefaultPending + ".incomplete"), whole ? "" : kBroken);
    EXPECT_EQ(
        std::count(files.operations.begin(), files.operations.end(),
                   "rename " + kDefaultPending + " -> " + (whole ? kDefaultExe : kDefaultPending + ".incomplete")),
        1);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SwapInterleavingTest,
                         ::testing::Values(PendingKind{"WholeBuild", true}, PendingKind{"BrokenBuild", false},
                                           PendingKind{"WholeBuildFromAnotherMachine", true, true},
                                           PendingKind{"BrokenBuildFromAnotherMachine", false, true}),
                         [](const ::testing::TestParamInfo<PendingKind>& info) {
                           return std::string(info.param.name);
                         });

// A new build that crashes at its start, and the first launcher's user puts
// the previous build back; the second launcher starts at every step of the
// first's swap, run, question and move back. One question in all, and both
// end with the previous build running.
TEST(PutBackInterleavingTest, SecondLauncherAtEveryStepOfAnAnsweredFailure) {
  const auto lay = [](FakeFileSystem& files) {
    files.AddProgram(kDefaultPending, "new");
    files.AddProgram(kDefaultExe, "cur");
  };
  const auto crash_new = [](FakeFileSystem& files) {
    return [&files](const std::string& program) -> std::optional<std::uint32_t> {
      return files.Content(program) == "new" ? 0xC0000005u : 0u;
    };
  };
  std::size_t steps = 0;
  {
    FakeFileSystem files;
    FakeLocks locks;
    lay(files);
    LauncherRig alone(files, locks);
    alone.fake.processes.exit_status_of = crash_new(files);
    alone.fake.dialogs.answers = {ModalResult::kYes};
    files.before_call = [&](const std::string&, const std::string&) { ++steps; };
    ASSERT_EQ(RunLauncher(alone).started_builds, (std::vector<std::string>{"new", "cur"}));
  }
  for (std::size_t step = 0; step <= steps; ++step) {
    SCOPED_TRACE("second launcher starts before call " + std::to_string(step) + " of the first");
    FakeFileSystem files;
    FakeLocks locks;
    lay(files);
    LauncherRig first(files, locks);
    LauncherRig second(files, locks);
    for (LauncherRig* rig : {&first, &second}) {
      rig->fake.processes.exit_status_of = crash_new(files);
      rig->fake.dialogs.answers = {ModalResult::kYes};
    }
    const auto [first_outcome, second_outcome] = RunSecondAtStep(step, files, locks, locks, first, second);

    for (const Outcome& outcome : {first_outcome, second_outcome}) {
      EXPECT_EQ(outcome.exit_status, 0);
      ASSERT_FALSE(outcome.started_builds.empty());
      EXPECT_EQ(outcome.started_builds.back(), "cur");
    }
    std::vector<std::string> captions;
    for (const LauncherRig* rig : {&first, &second}) {
      for (const Dialog& dialog : rig->fake.dialogs.shown) captions.push_back(dialog.caption);
    }
    EXPECT_EQ(captions, std::vector<std::string>{"New build failed"});
    EXPECT_EQ(files.Content(kDefaultExe), "cur");
    EXPECT_FALSE(files.Has(kDefaultPrevious));
    EXPECT_FALSE(files.Has(kDefaultTrial));
  }
}

// Another launcher begins to move builds just after this one's swap found
// nothing to do, and is between its two renames when this one looks for the
// build to start: the current build is gone, and what comes in its place is
// not there yet. This launcher waits for that launcher's folder, then starts
// what was put in place; it never says the build is missing.
struct MoveUnderway {
  const char* name;
  const char* seen_at;  // the launcher's file call on the current build just before which the move begins
  int time;             // which call of that kind
  std::string current_goes_to;
  std::string comes_from;  // laid by the other launcher just then
  const char* started;
};

class MoveUnderwayTest : public ::testing::TestWithParam<MoveUnderway> {};

TEST_P(MoveUnderwayTest, LauncherMeetingAnotherBetweenTwoMovesStartsWhatItPutInPlace) {
  const MoveUnderway& c = GetParam();
  LauncherRig rig;
  FakeFileSystem& files = rig.fake.files;
  files.AddProgram(kDefaultExe, "cur");
  files.AddProgram(kDefaultPrevious, "old");
  int looks_at_current = 0;
  files.before_call = [&](const std::string& call, const std::string& path) {
    if (call != c.seen_at || path != kDefaultExe || ++looks_at_current != c.time) return;
    if (c.comes_from == kDefaultPending) files.AddProgram(kDefaultPending, "new");
    if (c.current_goes_to == kDefaultPrevious) files.RemoveFile(kDefaultPrevious);
    files.RenameFile(kDefaultExe, c.current_goes_to);
    rig.fake.locks.held_elsewhere = [&](std::uint32_t) {
      files.RenameFile(c.comes_from, kDefaultExe);
      return false;
    };
  };
  std::vector<std::string> started;
  rig.fake.processes.on_start = [&] { started.push_back(rig.fake.processes.runs.back().image); };

  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_TRUE(rig.fake.dialogs.shown.empty());
  EXPECT_EQ(started, std::vector<std::string>{c.started});
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveUnderwayTest,
                         // The swap looks once; the choice looks again, and the start notes which file it starts.
                         ::testing::Values(MoveUnderway{"PreviousBuildPutBackBeforeTheChoice", "exists", 2,
                                                        kDefaultExe + ".failed", kDefaultPrevious, "old"},
                                           MoveUnderway{"NewBuildPutInPlaceBeforeTheChoice", "exists", 2,
                                                        kDefaultPrevious, kDefaultPending, "new"},
                                           MoveUnderway{"PreviousBuildPutBackBeforeTheStart", "identity", 1,
                                                        kDefaultExe + ".failed", kDefaultPrevious, "old"}),
                         [](const ::testing::TestParamInfo<MoveUnderway>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace duviradi::testkit
