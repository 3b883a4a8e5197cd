#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <utility>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

const std::string kLauncherFailed = "C:\\Tools\\Launcher\\app/duviradi.exe.failed";

// A launcher without a splash whose folder holds a new build beside the
// working one: it puts the new one in place and starts it.
void LayNewBuildBesideTheWorkingOne(LauncherRig& rig) {
  rig.SetArguments("--nsc");
  rig.fake.files.AddProgram(kDefaultPending, "new");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
}

// A new build waits beside the working one; the launcher puts it in place
// and starts it. Tables whose rows lay files of their own are
// FailedBuildRowsTest, one rig per row.
class FailedBuildTest : public LauncherTest {
 protected:
  FailedBuildTest() {
    SetArguments("--nsc notes.txt");
    fake.files.AddFile("C:\\work\\notes.txt");
    fake.files.AddProgram(kDefaultPending, "new");
    fake.files.AddProgram(kDefaultExe, "cur");
    fake.processes.on_start = [this] { started.push_back(fake.files.Content(kDefaultExe)); };
  }
  std::vector<std::string> Builds() const {
    return {fake.files.Content(kDefaultExe), fake.files.Content(kDefaultPrevious), fake.files.Content(kLauncherFailed)};
  }

  std::vector<std::string> started;
};

TEST_F(FailedBuildTest, CrashWithinSecondsOffersThePreviousBuildWhichThenRuns) {
  fake.processes.exit_statuses = {0xC0000005u, 0};
  fake.dialogs.answers = {ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  const Dialog& question = fake.dialogs.shown[0];
  EXPECT_EQ(question.caption, "New build failed");
  EXPECT_EQ(question.text,
            "The new build \"" + kDefaultExe +
                "\" ended within seconds with status 0xC0000005 (access violation).\rStart the previous build again?");
  ASSERT_EQ(question.buttons.size(), 2u);
  EXPECT_EQ(question.buttons[0].caption, "Start previous");
  EXPECT_EQ(question.buttons[1].caption, "Stop");
  EXPECT_EQ(started, (std::vector<std::string>{"new", "cur"}));
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
  // The previous build is started as the pass started the new one: the
  // crashed build never got to open the file names.
  ASSERT_EQ(fake.processes.runs.size(), 2u);
  EXPECT_EQ(fake.processes.runs[1].command_line,
            "C:\\Tools\\Launcher\\app/duviradi.exe --no-splash-screen --started-by-startferraide notes.txt "
            "--debug-log=");
  EXPECT_EQ(fake.processes.runs[0].command_line, fake.processes.runs[1].command_line);
}

TEST_F(FailedBuildTest, BuildThatCannotStartOffersThePreviousWhichGetsTheFileNames) {
  fake.processes.start_failures = {StartFailure{"Bad EXE format for C:\\x."}};
  fake.dialogs.answers = {ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].text,
            "The new build \"" + kDefaultExe +
                "\" could not be started (Bad EXE format for C:\\x.).\rStart the previous build again?");
  EXPECT_EQ(started, std::vector<std::string>{"cur"});
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_NE(fake.processes.runs[0].command_line.find("notes.txt"), std::string::npos);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
}

// A start of the new build that the system gave up on before the build
// ran is no verdict on it: made once more, the build is judged by that run,
// as if the first start had worked.
TEST(FailedBuildRowsTest, NewBuildWhoseStartTheSystemGaveUpOnIsJudgedByItsRun) {
  const struct {
    std::uint32_t status;
    std::size_t questions;
    std::vector<std::string> started;
    std::vector<std::string> builds;  // current, previous, failed
  } cases[] = {
      {0, 0, {"new"}, {"new", "cur", ""}},
      {0xC0000005u, 1, {"new", "cur"}, {"cur", "", "new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status);
    LauncherRig rig;
    LayNewBuildBesideTheWorkingOne(rig);
    std::vector<std::string> started;
    rig.fake.processes.on_start = [&] { started.push_back(rig.fake.files.Content(kDefaultExe)); };
    rig.fake.processes.start_failures = {StartFailure{"Internal error.", StartFailure::Cause::kSystemGaveUp}};
    rig.fake.processes.exit_statuses = {c.status, 0};
    rig.fake.dialogs.answers = {ModalResult::kYes};
    EXPECT_EQ(rig.StartAndRun(), 0);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(rig.fake.dialogs.shown[0].caption, "New build failed");
    }
    EXPECT_EQ(started, c.started);
    EXPECT_EQ((std::vector<std::string>{rig.fake.files.Content(kDefaultExe), rig.fake.files.Content(kDefaultPrevious),
                                        rig.fake.files.Content(kLauncherFailed)}),
              c.builds);
  }
}

TEST(FailedBuildRowsTest, StopOrClosingTheQuestionEndsWithStatusOneAndMovesNothing) {
  for (const ModalResult answer : {ModalResult::kNo, ModalResult::kCancel}) {
    SCOPED_TRACE(answer == ModalResult::kNo ? "Stop" : "closed");
    LauncherRig rig;
    LayNewBuildBesideTheWorkingOne(rig);
    rig.fake.processes.exit_statuses = {0xC0000135u};
    rig.fake.dialogs.answers = {answer};
    EXPECT_EQ(rig.StartAndRun(), 1);
    EXPECT_EQ(rig.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.fake.processes.runs.size(), 1u);
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new");
    EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), "cur");
    EXPECT_FALSE(rig.fake.files.Has(kLauncherFailed));
  }
}

struct QuietCase {
  const char* name;
  std::optional<std::uint32_t> status;
  std::uint32_t lifetime_ms;
};

// The IDE's own answers, a late end and a failed wait never ask.
TEST(FailedBuildRowsTest, OtherEndsOfTheNewBuildAskNothing) {
  const QuietCase cases[] = {
      {"ok", 0, 100},
      {"own error", 1, 100},
      {"highest own status", 0xBFFFFFFFu, 100},
      {"late crash", 0xC0000005u, 10000},
      {"failed wait", std::nullopt, 100},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    LayNewBuildBesideTheWorkingOne(rig);
    rig.fake.processes.exit_statuses = {c.status};
    rig.RunsLast(c.lifetime_ms);
    EXPECT_EQ(rig.StartAndRun(), 0);
    EXPECT_TRUE(rig.fake.dialogs.shown.empty());
    EXPECT_EQ(rig.fake.processes.runs.size(), 1u);
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new");
  }
}

TEST_F(FailedBuildTest, LowestWindowsErrorStatusAsks) {
  fake.processes.exit_statuses = {0xC0000000u};
  fake.dialogs.answers = {ModalResult::kNo};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_NE(fake.dialogs.shown[0].text.find("status 0xC0000000."), std::string::npos);
}

TEST(FailedBuildRowsTest, SplashStandsAgainForThePreviousBuildUnlessSwitchedOff) {
  for (const char* arguments : {"", "--nsc"}) {
    SCOPED_TRACE(arguments);
    LauncherRig rig;
    rig.SetArguments(arguments);
    rig.fake.files.AddProgram(kDefaultPending, "new");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.processes.exit_statuses = {0xC0000005u, 0};
    rig.fake.dialogs.answers = {ModalResult::kYes};
    std::vector<bool> splash_at_start;
    rig.fake.processes.on_start = [&] { splash_at_start.push_back(rig.fake.windows.SplashVisible()); };
    EXPECT_EQ(rig.StartAndRun(), 0);
    const bool wanted = *arguments == '\0';
    EXPECT_EQ(splash_at_start, (std::vector<bool>{wanted, wanted}));
  }
}

TEST(FailedBuildRowsTest, UsersOwnNewBuildIsOfferedItsPreviousToo) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  rig.fake.files.AddProgram(kDefaultExe, "installed", {2020, 1, 1, 0, 0, 0});
  rig.fake.files.AddProgram(kCustomExe, "users-old");
  rig.fake.files.AddProgram(kCustomPending, "users-new");
  rig.fake.processes.exit_statuses = {0xC0000005u, 0};
  rig.fake.dialogs.answers = {ModalResult::kYes};
  std::vector<std::string> started;
  rig.fake.processes.on_start = [&] { started.push_back(rig.fake.files.Content(kCustomExe)); };
  EXPECT_EQ(rig.StartAndRun(), 0);
  ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
  EXPECT_NE(rig.fake.dialogs.shown[0].text.find("\"" + kCustomExe + "\""), std::string::npos);
  EXPECT_EQ(started, (std::vector<std::string>{"users-new", "users-old"}));
  EXPECT_FALSE(rig.fake.files.Has(kCustomPrevious));
}

// The statuses a fresh build most often dies with are said in words beside
// the status; any other stands alone.
TEST(FailedBuildRowsTest, CommonStatusesAreSaidInWords) {
  const struct {
    std::uint32_t status;
    const char* said;
  } cases[] = {
      {0xC0000005u, "0xC0000005 (access violation)"},
      {0xC000007Bu, "0xC000007B (it or a DLL is for another kind of Windows)"},
      {0xC0000135u, "0xC0000135 (a DLL it needs was not found)"},
      {0xC0000139u, "0xC0000139 (an entry point is missing in a DLL)"},
      {0xC00000FDu, "0xC00000FD (stack overflow)"},
      {0xC0000409u, "0xC0000409 (it stopped itself after a fault)"},
      {0xC0000142u, "0xC0000142"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    LauncherRig rig;
    rig.SetArguments("--nsc");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.processes.exit_statuses = {c.status};
    EXPECT_EQ(rig.StartAndRun(), 1);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.fake.dialogs.shown[0].text,
              "The DuvirADI executable \"" + kDefaultExe + "\" ended within seconds with status " + c.said + ".");
  }
}

TEST_F(FailedBuildTest, EarlyCrashJustBeforeTenSecondsStillAsks) {
  fake.processes.exit_statuses = {0xFFFFFFFFu};
  RunsLast(kFreshBuildFailureMs - 1);
  fake.dialogs.answers = {ModalResult::kNo};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_NE(fake.dialogs.shown[0].text.find("status 0xFFFFFFFF."), std::string::npos);
}

struct Laid {
  std::string path;
  const char* build;
  FileTime time;
};

// A crash at the start of a build that is not on trial, or with nothing to
// go back to, asks nothing but is never a silent end: it is reported and the
// launcher ends with status 1. A failed start is reported as it always was.
TEST(FailedBuildRowsTest, WithoutATrialOrAPreviousBuildACrashIsReported) {
  const FileTime old_time{2020, 1, 1, 0, 0, 0};
  const FileTime now{2026, 1, 1, 12, 0, 0};
  const struct {
    const char* name;
    std::vector<Laid> files;
    bool start_fails;
  } cases[] = {
      {"no new build", {{kDefaultExe, "cur", now}, {kDefaultPrevious, "old", now}}, false},
      {"a first build, nothing before it", {{kDefaultPending, "new", now}}, false},
      {"a first build that can't start", {{kDefaultPending, "new", now}}, true},
      {"the installed folder's new build, the user's own started",
       {{kDefaultPending, "new", old_time}, {kDefaultExe, "cur", old_time}, {kCustomExe, "users", now}},
       false},
      {"the user's own build, not new, with a previous",
       {{kDefaultExe, "installed", old_time}, {kCustomExe, "users", now}, {kCustomPrevious, "users-old", now}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.SetArguments("--nsc");
    for (const Laid& file : c.files) rig.fake.files.AddProgram(file.path, file.build, file.time);
    rig.fake.processes.exit_statuses = {0xC0000005u};
    if (c.start_fails) {
      rig.fake.processes.start_failures = {StartFailure{"Bad EXE format."}};
      EXPECT_EQ(rig.StartAndRun(), 1);
      ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
      EXPECT_EQ(rig.fake.dialogs.shown[0].text.rfind("Can't start the DuvirADI executable", 0), 0u);
      continue;
    }
    EXPECT_EQ(rig.StartAndRun(), 1);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
    ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
    const Dialog& report = rig.fake.dialogs.shown[0];
    EXPECT_EQ(report.kind, DialogKind::kError);
    EXPECT_EQ(report.text, "The DuvirADI executable \"" + rig.fake.processes.runs[0].program +
                               "\" ended within seconds with status 0xC0000005 (access violation).");
  }
}

TEST_F(FailedBuildTest, PreviousBuildFailingTooIsReportedNotAskedAboutAgain) {
  fake.processes.exit_statuses = {0xC0000005u, 0xC0000135u};
  fake.dialogs.answers = {ModalResult::kYes, ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 2u);
  EXPECT_EQ(fake.dialogs.shown[1].text,
            "The DuvirADI executable \"" + kDefaultExe +
                "\" ended within seconds with status 0xC0000135 (a DLL it needs was not found).");
  EXPECT_EQ(started, (std::vector<std::string>{"new", "cur"}));
  // The put-back build stays where it is, and is on trial no more.
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
  EXPECT_FALSE(fake.files.Has(kDefaultTrial));
}

TEST_F(FailedBuildTest, EarlierFailedBuildIsReplaced) {
  fake.files.AddProgram(kLauncherFailed, "older-failure");
  fake.files.SetReadOnly(kLauncherFailed);
  fake.processes.exit_statuses = {0xC0000005u, 0};
  fake.dialogs.answers = {ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
}

TEST(FailedBuildRowsTest, RenameThatFailsIsReportedAndNamesWhereTheWorkingBuildIs) {
  const struct {
    const char* name;
    std::function<void(FakeFileSystem&)> hold;  // once the new build has been swapped in
    std::string report;
    std::vector<std::string> builds_after;  // current, previous, failed
  } cases[] = {
      {"the previous build held for good",
       [](FakeFileSystem& files) { files.Lock(kDefaultPrevious, "Sharing violation."); },
       "Can't rename \"" + kDefaultPrevious + "\" to \"" + kDefaultExe + "\"\rSharing violation.",
       {"new", "cur", ""}},
      // The new build set aside, then its name taken for good: neither
      // build can go back under it, and the report names the working one,
      // not the broken one.
      {"the current name held once the new build is set aside",
       [](FakeFileSystem& files) {
         files.before_call = [&files](const std::string& call, const std::string& path) {
           if (call == "rename" && path == kDefaultPrevious) files.Lock(kDefaultExe, "Access denied.", FileError::kOther);
         };
       },
       "Can't rename \"" + kDefaultPrevious + "\" to \"" + kDefaultExe + "\"\rAccess denied.\rThe folder has no current "
       "build now; the working build is \"" + kDefaultPrevious + "\".",
       {"", "cur", "new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    LayNewBuildBesideTheWorkingOne(rig);
    FakeFileSystem& files = rig.fake.files;
    rig.fake.processes.exit_statuses = {0xC0000005u, 0};
    rig.fake.dialogs.answers = {ModalResult::kYes};
    rig.fake.processes.on_start = [&] { c.hold(files); };
    EXPECT_EQ(rig.StartAndRun(), 1);
    files.before_call = nullptr;
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(rig.fake.dialogs.shown[1].text, c.report);
    EXPECT_EQ(rig.fake.processes.runs.size(), 1u);
    EXPECT_EQ((std::vector<std::string>{files.Content(kDefaultExe), files.Content(kDefaultPrevious),
                                        files.Content(kLauncherFailed)}),
              c.builds_after);
  }
}

// A build that asks for a restart is not proven by that: it is new until one
// of its runs has lasted, whichever pass of the loop that run was.
TEST(FailedBuildRowsTest, BuildStaysNewUntilARunOfItLasts) {
  const struct {
    const char* name;
    std::vector<std::uint32_t> lifetimes_ms;  // of the runs before the crash, each ending with 99
    bool asks;
  } cases[] = {
      {"one quick restart", {2000}, true},
      {"two quick restarts", {2000, 9999}, true},
      {"a run that lasted, then a restart", {10000}, false},
      {"a quick restart after one that lasted", {10000, 2000}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    LayNewBuildBesideTheWorkingOne(rig);
    for (std::size_t i = 0; i < c.lifetimes_ms.size(); ++i) rig.fake.processes.exit_statuses.push_back(99);
    rig.fake.processes.exit_statuses.push_back(0xC0000005u);
    rig.fake.processes.exit_statuses.push_back(0);
    std::size_t waits = 0;
    rig.fake.processes.on_wait = [&] {
      if (waits < c.lifetimes_ms.size()) rig.fake.clock.ticks += c.lifetimes_ms[waits] - kStartPauseMs;
      ++waits;
    };
    rig.fake.dialogs.answers = {ModalResult::kYes};
    std::vector<std::string> started;
    rig.fake.processes.on_start = [&] { started.push_back(rig.fake.files.Content(kDefaultExe)); };
    // A proven build that crashes later is reported, not asked about.
    EXPECT_EQ(rig.StartAndRun(), c.asks ? 0 : 1);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.fake.dialogs.shown[0].kind, c.asks ? DialogKind::kConfirmation : DialogKind::kError);
    std::vector<std::string> expected(c.lifetimes_ms.size() + 1, "new");
    if (c.asks) expected.push_back("cur");
    EXPECT_EQ(started, expected);
    // Unasked, the broken build stays in place and the good one unused beside it.
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), c.asks ? "cur" : "new");
    EXPECT_EQ(rig.fake.files.Content(c.asks ? kLauncherFailed : kDefaultPrevious), c.asks ? "new" : "cur");
    // Either way the trial is over, and its record gone.
    EXPECT_FALSE(rig.fake.files.Has(kDefaultTrial));
  }
}

// The build put back is the one that worked: it is on trial no more, and
// what it does is its own.
TEST(FailedBuildRowsTest, PreviousBuildPutBackIsNotOnTrial) {
  const struct {
    const char* name;
    bool start_fails;  // the previous build can't be started either
    int exit_status;
    std::size_t runs;
    std::size_t dialogs;  // the question, and the report of a crash or of the start that failed
  } cases[] = {
      {"restarts, then crashes", false, 1, 3, 2},
      {"can't start", true, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    LayNewBuildBesideTheWorkingOne(rig);
    rig.fake.processes.exit_statuses = {0xC0000005u, 99, 0xC0000005u};
    rig.fake.processes.on_start = [&] {
      if (c.start_fails && rig.fake.processes.runs.size() == 1) {
        rig.fake.processes.start_failures = {StartFailure{"Access denied."}};
      }
    };
    rig.fake.dialogs.answers = {ModalResult::kYes, ModalResult::kYes};
    EXPECT_EQ(rig.StartAndRun(), c.start_fails ? 1 : c.exit_status);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), c.dialogs);
    EXPECT_EQ(rig.fake.dialogs.shown[0].caption, "New build failed");
    EXPECT_EQ(rig.fake.processes.runs.size(), c.runs);
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "cur");
  }
}

// Windows refuses a command line that long (a user opening thousands of
// files): no build would start with it, so the new one is not blamed.
TEST_F(FailedBuildTest, CommandLineTooLongIsReportedAsItIsAndMovesNothing) {
  fake.processes.start_failures = {StartFailure{
      "Its command line is 32767 characters long; Windows accepts at most 32766.", StartFailure::Cause::kCommandLine}};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].caption, "Error");
  EXPECT_EQ(fake.dialogs.shown[0].text, "Can't start the DuvirADI executable \"" + kDefaultExe +
                                            "\"\rIts command line is 32767 characters long; Windows accepts at "
                                            "most 32766.");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));
}

// Explorer opening several files at once: three launchers, one pending build
// that crashes at its start. The first swaps while the other two wait for
// the folder; each of them then runs the build it found put in place.
struct CrowdCase {
  const char* name;
  ModalResult answer;  // every launcher's answer to the question
  int exit_status;     // every launcher's
  std::size_t questions;
  std::vector<std::string> builds_after;  // current, previous, failed
};

class CrowdTest : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdTest, OneQuestionAtATimeAnsweredOnTheFolderAsItIsThen) {
  const CrowdCase& c = GetParam();
  FakeFileSystem files;
  FakeLocks locks;
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  files.AddDirectory("C:\\");
  std::vector<std::unique_ptr<LauncherRig>> rigs;
  for (int i = 0; i < 3; ++i) {
    auto rig = std::make_unique<LauncherRig>(files, locks);
    // No splash: the one splash variable is the process's, and here three launchers share a process.
    rig->SetArguments("--nsc --debug-log=C:\\log" + std::to_string(i) + ".txt");
    rig->fake.dialogs.answers = {c.answer};
    rig->fake.processes.exit_status_of = [&files](const std::string& program) -> std::optional<std::uint32_t> {
      return files.Content(program) == "new" ? 0xC0000005u : 0u;
    };
    rigs.push_back(std::move(rig));
  }
  // The other two start once the first holds the folder, and it goes on
  // once both wait for it. Each IDE crashes as it starts, and the answer to
  // the question comes once the other two wait for it (for the folder), as
  // on a desktop where the user reads the question for a moment.
  Rendezvous meeting;
  int waiting = 0;
  // Waits for the folder by launchers whose IDE has started (and crashed):
  // those that will hear the answer. Waits before a run (for the folder
  // while another launcher swaps or asks) don't count.
  int waiting_after_crash = 0;
  std::set<std::thread::id> crashed;
  int starts = 0;
  std::vector<std::vector<std::string>> started(3);
  for (std::size_t i = 0; i < 3; ++i) {
    rigs[i]->fake.processes.on_start = [&, i] {
      started[i].push_back(files.Content(kDefaultExe));
      meeting.NoteAndWaitUntil(
          [&] {
            ++starts;
            crashed.insert(std::this_thread::get_id());
          },
          [&] { return starts >= 3; });
    };
  }
  for (auto& rig : rigs) {
    rig->fake.dialogs.while_asking = [&](const Dialog&) {
      meeting.WaitUntil([&] { return waiting_after_crash >= 2; });
    };
  }
  locks.on_wait = [&](const std::string&) {
    meeting.Note([&] {
      ++waiting;
      if (crashed.contains(std::this_thread::get_id())) ++waiting_after_crash;
    });
  };
  std::vector<int> statuses(3, -1);
  std::vector<std::thread> others;
  const auto first_thread = std::this_thread::get_id();
  files.before_call = [&](const std::string& call, const std::string&) {
    if (call != "rename" || std::this_thread::get_id() != first_thread || !others.empty()) return;
    for (std::size_t i = 1; i < 3; ++i) others.emplace_back([&, i] { statuses[i] = rigs[i]->StartAndRun(); });
    meeting.WaitUntil([&] { return waiting >= 2; });
  };
  statuses[0] = rigs[0]->StartAndRun();
  for (std::thread& other : others) other.join();

  // Closing the question stops, as Stop does.
  const bool stopped = c.answer != ModalResult::kYes;
  std::size_t questions = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("launcher " + std::to_string(i));
    EXPECT_EQ(statuses[i], c.exit_status);
    EXPECT_EQ(started[i].front(), "new");
    EXPECT_EQ(started[i].back(), c.answer == ModalResult::kYes ? "cur" : "new");
    for (const Dialog& dialog : rigs[i]->fake.dialogs.shown) EXPECT_EQ(dialog.caption, "New build failed");
    questions += rigs[i]->fake.dialogs.shown.size();
    // Those that found the question answered say so in their logs.
    const bool found_it_answered = c.answer == ModalResult::kYes && rigs[i]->fake.dialogs.shown.empty();
    EXPECT_EQ(
        files.Content("C:\\log" + std::to_string(i) + ".txt")
                .find("Another build stands under \"" + kDefaultExe + "\" now: starting it\r\n") != std::string::npos,
        found_it_answered);
    // Each met the crash and said so before taking the folder to decide.
    EXPECT_NE(files.Content("C:\\log" + std::to_string(i) + ".txt")
                  .find("The new build \"" + kDefaultExe +
                        "\" ended within seconds with status 0xC0000005 (access violation): deciding what to start "
                        "once no other "
                        "launcher asks about it\r\n"),
              std::string::npos);
    // Those that found it stopped end without asking, and say why.
    const bool found_it_stopped = stopped && rigs[i]->fake.dialogs.shown.empty();
    EXPECT_EQ(files.Content("C:\\log" + std::to_string(i) + ".txt")
                      .find("The new build \"" + kDefaultExe + "\" was stopped by another launcher's question\r\n") !=
                  std::string::npos,
              found_it_stopped);
  }
  EXPECT_EQ(questions, c.questions);
  // Stopped, the build stays on trial for the next start to ask again; put
  // back, the trial is over.
  EXPECT_EQ(files.Has(kDefaultTrial), stopped);
  const auto content = [&files](const std::string& path) { return files.Has(path) ? files.Content(path) : ""; };
  EXPECT_EQ((std::vector<std::string>{content(kDefaultExe), content(kDefaultPrevious), content(kLauncherFailed)}),
            c.builds_after);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CrowdTest,
    ::testing::Values(CrowdCase{"StartPreviousIsAskedOnceAndServesAll", ModalResult::kYes, 0, 1, {"cur", "", "new"}},
                      CrowdCase{"StopAnsweredOnceStopsAllWhoWaited", ModalResult::kNo, 1, 1, {"new", "cur", ""}},
                      CrowdCase{"ClosedOnceStopsAllWhoWaited", ModalResult::kCancel, 1, 1, {"new", "cur", ""}}),
    [](const ::testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

// The launcher that put the new build in place reaches the question last:
// another launcher asks first, and the user puts the previous build back
// while the swapping one waits for the folder. The swapping one finds
// another build in place and starts it: every opened file gets an IDE.
TEST(FailedBuildRowsTest, SwappingLauncherThatComesLastStartsTheBuildPutBack) {
  FakeFileSystem files;
  FakeLocks locks;
  files.AddDirectory("C:\\");
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultExe, "cur");
  LauncherRig swapping(files, locks);
  LauncherRig other(files, locks);
  swapping.SetArguments("--nsc --debug-log=C:\\log0.txt");
  other.SetArguments("--nsc --debug-log=C:\\log1.txt");
  const auto crash_new = [&files](const std::string& program) -> std::optional<std::uint32_t> {
    return files.Content(program) == "new" ? 0xC0000005u : 0u;
  };
  swapping.fake.processes.exit_status_of = crash_new;
  other.fake.processes.exit_status_of = crash_new;
  other.fake.dialogs.answers = {ModalResult::kYes};

  Rendezvous meeting;
  bool other_asks = false;
  int waiting = 0;
  std::thread other_thread;
  int other_status = -1;
  std::vector<std::string> started;
  // Once the new build stands in place, the other launcher starts, meets
  // it, and asks before the swapping one's run of it ends.
  swapping.fake.processes.on_start = [&] {
    started.push_back(files.Content(kDefaultExe));
    if (other_thread.joinable()) return;
    other_thread = std::thread([&] { other_status = other.StartAndRun(); });
    meeting.WaitUntil([&] { return other_asks; });
  };
  other.fake.dialogs.while_asking = [&](const Dialog&) {
    meeting.NoteAndWaitUntil([&] { other_asks = true; }, [&] { return waiting >= 1; });
  };
  locks.on_wait = [&](const std::string&) { meeting.Note([&] { ++waiting; }); };
  const int status = swapping.StartAndRun();
  other_thread.join();

  EXPECT_EQ(status, 0);
  EXPECT_EQ(other_status, 0);
  EXPECT_TRUE(swapping.fake.dialogs.shown.empty());
  EXPECT_EQ(other.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(started, (std::vector<std::string>{"new", "cur"}));
  EXPECT_NE(files.Content("C:\\log0.txt").find("Another build stands under \"" + kDefaultExe + "\" now: starting it"),
            std::string::npos);
}

// While this launcher waits for the folder, another one deals with the
// pending build it saw: sets it aside as incomplete, or puts it in place
// (without a trial record of its own here, as where the folder takes no
// new file). What this launcher then starts is new to it only in the
// second case: a crash at the start is offered the way back there, and
// only reported in the first.
TEST(FailedBuildRowsTest, PendingBuildDealtWithByAnotherLauncherIsNewOnlyWhenPutInPlace) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> other_launchers_renames;
    const char* first_dialog_start;
  } cases[] = {
      {"set aside", {{kDefaultPending, kDefaultPending + ".incomplete"}}, "The DuvirADI executable \""},
      {"put in place", {{kDefaultExe, kDefaultPrevious}, {kDefaultPending, kDefaultExe}}, "The new build \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.SetArguments("--nsc");
    FakeFileSystem& files = rig.fake.files;
    files.AddProgram(kDefaultPending, "new");
    files.AddProgram(kDefaultExe, "cur");
    if (c.other_launchers_renames.size() == 1) files.AddProgram(kDefaultPrevious, "old");
    bool dealt_with = false;
    // The other launcher's turn comes while this one takes the folder.
    files.before_call = [&](const std::string& call, const std::string& path) {
      const bool folder = path.size() < 4 || path.compare(path.size() - 4, 4, ".exe") != 0;
      if (call != "identity" || !folder || dealt_with) return;
      dealt_with = true;
      for (const auto& [from, to] : c.other_launchers_renames) files.RenameFile(from, to);
    };
    rig.fake.processes.exit_statuses = {0xC0000005u};
    EXPECT_EQ(rig.StartAndRun(), 1);
    EXPECT_TRUE(dealt_with);
    ASSERT_GE(rig.fake.dialogs.shown.size(), 1u);
    const std::string& text = rig.fake.dialogs.shown[0].text;
    EXPECT_EQ(text.rfind(c.first_dialog_start, 0), 0u) << text;
  }
}

// While this launcher waited for the folder, another one set the new build
// aside, and an earlier kill had left only the previous build, which can't
// be put back: one report, status 1, nothing started.
TEST(FailedBuildRowsTest, PreviousBuildThatCannotBePutBackAfterAnotherLauncherTookThePendingOneIsOneReport) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  FakeFileSystem& files = rig.fake.files;
  files.AddProgram(kDefaultPending, "new");
  files.AddProgram(kDefaultPrevious, "old");
  bool dealt_with = false;
  files.before_call = [&](const std::string& call, const std::string& path) {
    const bool folder = path.size() < 4 || path.compare(path.size() - 4, 4, ".exe") != 0;
    if (call != "identity" || !folder || dealt_with) return;
    dealt_with = true;
    files.RenameFile(kDefaultPending, kDefaultPending + ".incomplete");
    files.Lock(kDefaultPrevious, "Access is denied.", FileError::kOther);
  };
  EXPECT_EQ(rig.StartAndRun(), 1);
  EXPECT_TRUE(dealt_with);
  ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.fake.dialogs.shown[0].text,
            "Can't rename \"" + kDefaultPrevious + "\" to \"" + kDefaultExe + "\"\rAccess is denied.");
  EXPECT_TRUE(rig.fake.processes.runs.empty());
  EXPECT_EQ(files.Content(kDefaultPrevious), "old");
}

// Every button of a question has a letter of its own to press it with.
TEST(QuestionKeysTest, EveryButtonOfEachQuestionHasAnAccessKeyOfItsOwn) {
  std::vector<Dialog> questions;
  {
    LauncherRig rig;  // a new build that crashes
    LayNewBuildBesideTheWorkingOne(rig);
    rig.fake.processes.exit_statuses = {0xC0000005u};
    rig.StartAndRun();
    questions.insert(questions.end(), rig.fake.dialogs.shown.begin(), rig.fake.dialogs.shown.end());
  }
  {
    LauncherRig rig;  // an IDE that keeps asking for a restart
    rig.SetArguments("--nsc");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.processes.exit_statuses = {99, 99, 99, 99, 99};
    rig.StartAndRun();
    questions.insert(questions.end(), rig.fake.dialogs.shown.begin(), rig.fake.dialogs.shown.end());
  }
  {
    LauncherRig rig;  // the user's own build older than the installed one
    rig.SetArguments("--nsc");
    rig.fake.files.AddProgram(kDefaultExe, "installed", {2026, 2, 1, 0, 0, 0});
    rig.fake.files.AddProgram(kCustomExe, "users", {2026, 1, 1, 0, 0, 0});
    rig.StartAndRun();
    questions.insert(questions.end(), rig.fake.dialogs.shown.begin(), rig.fake.dialogs.shown.end());
  }
  ASSERT_EQ(questions.size(), 3u);
  const std::map<ModalResult, std::string> standard = {{ModalResult::kAbort, "Abort"}};
  std::vector<std::string> keys_of_each;
  for (const Dialog& question : questions) {
    SCOPED_TRACE(question.caption);
    std::string keys;
    for (const DialogButton& button : question.buttons) {
      const std::string caption = button.caption.empty() ? standard.at(button.modal_result) : button.caption;
      const char key = LowerAscii(button.access_key);
      EXPECT_NE(key, 0) << caption;
      EXPECT_NE(UpperAsciiText(caption).find(UpperAscii(key)), std::string::npos) << caption;
      EXPECT_EQ(keys.find(key), std::string::npos) << caption;
      keys += key;
    }
    keys_of_each.push_back(keys);
  }
  // The letters the captions underline: Start &previous, &Stop; Start
  // &again, &Stop; Start system &default, Start my &custom, &Abort.
  EXPECT_EQ(keys_of_each, (std::vector<std::string>{"ps", "as", "dca"}));
  // Enter starts nothing of what keeps going wrong; elsewhere it takes the first button.
  EXPECT_EQ(questions[0].default_button, std::nullopt);
  EXPECT_EQ(questions[1].default_button, ModalResult::kNo);
  EXPECT_EQ(questions[2].default_button, std::nullopt);
}

}  // namespace
}  // namespace duviradi::testkit
