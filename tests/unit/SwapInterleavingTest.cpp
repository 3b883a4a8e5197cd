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
Outcome RunLauncher(LauncherRig& rig, FakeFileSystem& files) {
  rig.SetArguments("--nsc");
  Outcome outcome;
  rig.fake.processes.on_start = [&] { outcome.started_builds.push_back(files.Content(kDefaultExe)); };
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
  RunLauncher(alone, files);
  return calls;
}

class SwapInterleavingTest : public ::testing::TestWithParam<PendingKind> {};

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

    Rendezvous meeting;
    bool second_paused_or_done = false;
    const auto first_thread = std::this_thread::get_id();
    const auto report = [&] { meeting.Note([&] { second_paused_or_done = true; }); };
    locks.on_wait = [&](const std::string&) {
      if (std::this_thread::get_id() != first_thread) report();
    };
    other_machine_locks.on_wait = locks.on_wait;
    Outcome second_outcome;
    std::thread second_thread;
    std::size_t calls = 0;
    files.before_call = [&](const std::string&, const std::string&) {
      if (std::this_thread::get_id() != first_thread || calls++ != step) return;
      second_thread = std::thread([&] {
        second_outcome = RunLauncher(second, files);
        report();
      });
      meeting.WaitUntil([&] { return second_paused_or_done; });
    };
    const Outcome first_outcome = RunLauncher(first, files);
    if (!second_thread.joinable()) {  // after the first's last call: plainly one after the other
      files.before_call = nullptr;
      second_outcome = RunLauncher(second, files);
    } else {
      second_thread.join();
    }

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

}  // namespace
}  // namespace duviradi::testkit
