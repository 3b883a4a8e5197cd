#include <gtest/gtest.h>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

const std::string kLauncherFailed = "C:\\Tools\\Launcher\\app/duviradi.exe.failed";

// A new build waits beside the working one; the launcher puts it in place
// and starts it.
class FailedBuildTest : public LauncherTest {
 protected:
  FailedBuildTest() {
    SetArguments("--nsc notes.txt");
    fake.files.AddFile("C:\\work\\notes.txt");
    fake.files.AddProgram(kDefaultPending, "new");
    fake.files.AddProgram(kDefaultExe, "cur");
    fake.processes.on_start = [this] { started.push_back(fake.files.Content(kDefaultExe)); };
  }
  std::string ContentOrEmpty(const std::string& path) const {
    return fake.files.Has(path) ? fake.files.Content(path) : "";
  }
  std::vector<std::string> Builds() const {
    return {ContentOrEmpty(kDefaultExe), ContentOrEmpty(kDefaultPrevious), ContentOrEmpty(kLauncherFailed)};
  }

  std::vector<std::string> started;
};

TEST_F(FailedBuildTest, CrashWithinSecondsOffersThePreviousBuildWhichThenRuns) {
  fake.processes.exit_statuses = {0xC0000005u, 0};
  fake.application.answers = {ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  ASSERT_EQ(fake.application.dialogs.size(), 1u);
  const Dialog& question = fake.application.dialogs[0];
  EXPECT_EQ(question.caption, "New build failed");
  EXPECT_EQ(question.text, "The new build \"" + kDefaultExe +
                               "\" ended within seconds with status 0xC0000005.\rStart the previous build again?");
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
  fake.processes.start_error = "Bad EXE format for C:\\x.\r\n";
  fake.application.answers = {ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  ASSERT_EQ(fake.application.dialogs.size(), 1u);
  EXPECT_EQ(fake.application.dialogs[0].text,
            "The new build \"" + kDefaultExe +
                "\" could not be started (Bad EXE format for C:\\x.).\rStart the previous build again?");
  EXPECT_EQ(started, std::vector<std::string>{"cur"});
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_NE(fake.processes.runs[0].command_line.find("notes.txt"), std::string::npos);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
}

TEST_F(FailedBuildTest, StopOrClosingTheQuestionEndsWithStatusOneAndMovesNothing) {
  for (const ModalResult answer : {ModalResult::kNo, ModalResult::kCancel}) {
    LauncherRig rig;
    rig.SetArguments("--nsc");
    rig.fake.files.AddProgram(kDefaultPending, "new");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.processes.exit_statuses = {0xC0000135u};
    rig.fake.application.answers = {answer};
    EXPECT_EQ(rig.StartAndRun(), 1);
    EXPECT_EQ(rig.fake.application.dialogs.size(), 1u);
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
TEST_F(FailedBuildTest, OtherEndsOfTheNewBuildAskNothing) {
  const QuietCase cases[] = {
      {"ok", 0, 100},
      {"own error", 1, 100},
      {"highest own status", 0xBFFFFFFFu, 100},
      {"late crash", 0xC0000005u, 10000},
      {"failed wait", std::nullopt, 100},
  };
  for (const QuietCase& c : cases) {
    LauncherRig rig;
    rig.SetArguments("--nsc");
    rig.fake.files.AddProgram(kDefaultPending, "new");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.processes.exit_statuses = {c.status};
    // The launcher's own 2 s pause after the start counts towards the lifetime.
    const std::uint32_t waited = c.lifetime_ms > kStartPauseMs ? c.lifetime_ms - kStartPauseMs : 0;
    rig.fake.processes.on_wait = [&rig, waited] { rig.fake.clock.ticks += waited; };
    EXPECT_EQ(rig.StartAndRun(), 0) << c.name;
    EXPECT_TRUE(rig.fake.application.dialogs.empty()) << c.name;
    EXPECT_EQ(rig.fake.processes.runs.size(), 1u) << c.name;
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new") << c.name;
  }
}

TEST_F(FailedBuildTest, LowestWindowsErrorStatusAsks) {
  fake.processes.exit_statuses = {0xC0000000u};
  fake.application.answers = {ModalResult::kNo};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.application.dialogs.size(), 1u);
  EXPECT_NE(fake.application.dialogs[0].text.find("status 0xC0000000."), std::string::npos);
}

TEST_F(FailedBuildTest, SplashStandsAgainForThePreviousBuildUnlessSwitchedOff) {
  for (const char* arguments : {"", "--nsc"}) {
    LauncherRig rig;
    rig.SetArguments(arguments);
    rig.fake.files.AddProgram(kDefaultPending, "new");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.processes.exit_statuses = {0xC0000005u, 0};
    rig.fake.application.answers = {ModalResult::kYes};
    std::vector<bool> splash_at_start;
    rig.fake.processes.on_start = [&] { splash_at_start.push_back(rig.fake.application.SplashVisible()); };
    EXPECT_EQ(rig.StartAndRun(), 0) << arguments;
    const bool wanted = *arguments == '\0';
    EXPECT_EQ(splash_at_start, (std::vector<bool>{wanted, wanted})) << arguments;
  }
}

TEST_F(FailedBuildTest, UsersOwnNewBuildIsOfferedItsPreviousToo) {
  LauncherRig rig;
  rig.SetArguments("--nsc");
  rig.fake.files.AddProgram(kDefaultExe, "installed", {2020, 1, 1, 0, 0, 0});
  rig.fake.files.AddProgram(kCustomExe, "users-old");
  rig.fake.files.AddProgram(kCustomPending, "users-new");
  rig.fake.processes.exit_statuses = {0xC0000005u, 0};
  rig.fake.application.answers = {ModalResult::kYes};
  std::vector<std::string> started;
  rig.fake.processes.on_start = [&] { started.push_back(rig.fake.files.Content(kCustomExe)); };
  EXPECT_EQ(rig.StartAndRun(), 0);
  ASSERT_EQ(rig.fake.application.dialogs.size(), 1u);
  EXPECT_NE(rig.fake.application.dialogs[0].text.find("\"" + kCustomExe + "\""), std::string::npos);
  EXPECT_EQ(started, (std::vector<std::string>{"users-new", "users-old"}));
  EXPECT_FALSE(rig.fake.files.Has(kCustomPrevious));
}

TEST_F(FailedBuildTest, EarlyCrashJustBeforeTenSecondsStillAsks) {
  fake.processes.exit_statuses = {0xFFFFFFFFu};
  fake.processes.on_wait = [this] { fake.clock.ticks += kFreshBuildFailureMs - kStartPauseMs - 1; };
  fake.application.answers = {ModalResult::kNo};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.application.dialogs.size(), 1u);
  EXPECT_NE(fake.application.dialogs[0].text.find("status 0xFFFFFFFF."), std::string::npos);
}

struct Laid {
  std::string path;
  const char* build;
  FileTime time;
};

// A crash (or a failed start) of a build that was not just put in place, or
// with nothing to go back to, asks nothing.
TEST_F(FailedBuildTest, WithoutASwapOrAPreviousBuildNothingIsAsked) {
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
    LauncherRig rig;
    rig.SetArguments("--nsc");
    for (const Laid& file : c.files) rig.fake.files.AddProgram(file.path, file.build, file.time);
    rig.fake.processes.exit_statuses = {0xC0000005u};
    if (c.start_fails) {
      rig.fake.processes.start_error = "Bad EXE format.";
      EXPECT_THROW(rig.StartAndRun(), ProcessStartError) << c.name;
    } else {
      EXPECT_EQ(rig.StartAndRun(), 0) << c.name;
    }
    EXPECT_TRUE(rig.fake.application.dialogs.empty()) << c.name;
  }
}

TEST_F(FailedBuildTest, PreviousBuildFailingTooIsNotAskedAboutAgain) {
  fake.processes.exit_statuses = {0xC0000005u, 0xC0000005u};
  fake.application.answers = {ModalResult::kYes, ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(fake.application.dialogs.size(), 1u);
  EXPECT_EQ(started, (std::vector<std::string>{"new", "cur"}));
}

TEST_F(FailedBuildTest, EarlierFailedBuildIsReplaced) {
  fake.files.AddProgram(kLauncherFailed, "older-failure");
  fake.files.SetReadOnly(kLauncherFailed);
  fake.processes.exit_statuses = {0xC0000005u, 0};
  fake.application.answers = {ModalResult::kYes};
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"cur", "", "new"}));
}

TEST_F(FailedBuildTest, RenameThatFailsIsReportedAndLeavesAnExecutableInPlace) {
  fake.processes.exit_statuses = {0xC0000005u, 0};
  fake.application.answers = {ModalResult::kYes};
  // Held by another program for good once the new build has been swapped in.
  fake.processes.on_start = [this] { fake.files.Lock(kDefaultPrevious, "Sharing violation."); };
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.application.dialogs.size(), 2u);
  EXPECT_EQ(fake.application.dialogs[1].text,
            "Can't rename \"" + kDefaultPrevious + "\" to \"" + kDefaultExe + "\"\rSharing violation.");
  EXPECT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_EQ(Builds(), (std::vector<std::string>{"new", "cur", ""}));
}

}  // namespace
}  // namespace duviradi::testkit
