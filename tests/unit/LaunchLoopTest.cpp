#include <gtest/gtest.h>

#include <algorithm>

#include "cmdline/IdeParameters.h"
#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

using LaunchLoopTest = LauncherTest;

// Midnight is deliberate here: the question test relies on a time of 00:00:00 being left out of
// the text. The two times lie more than a day apart, so the two-second resolution can't make them
// equal.
constexpr FileTime kOlder{2026, 3, 1, 0, 0, 0};
constexpr FileTime kNewer{2026, 3, 2, 9, 30, 15};

// One row of the choice table: the executables present with their times, the user's answer, and
// the dialogs, start and exit status that must follow.
struct ChoiceCase {
  const char* name;
  std::optional<FileTime> default_time;  // nothing: the file is absent
  std::optional<FileTime> custom_time;
  std::optional<ModalResult> answer;  // the question's answer, when one is asked
  std::vector<std::string> dialogs;   // captions, in order
  // Compared as a prefix of the command line, so a folder such as "C:\Users\U\" is enough to tell
  // the custom executable from the default one.
  const char* started;                // the executable started, or "" for none
  // Turning the question down is a normal end with 0. The row with neither executable is the one
  // that expects 1.
  int exit_status;
};

// Adds gtest's parameter interface to the launcher fixture, so each row runs as a test of its own
// with a fresh rig.
class ChooseExecutableTest : public LauncherTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The custom executable starts without a question when it is as new as the default one or newer.
// Times are compared in steps of two seconds, so 09:30:14 and 09:30:15 count as equal, both being
// in step 7 of their minute. An older custom executable leads to the question, where Yes takes the
// default, No the custom one, and abort or closing starts nothing.
TEST_P(ChooseExecutableTest, FollowsTheChoiceTable) {
  const ChoiceCase& c = GetParam();
  SetArguments("--nsc");
  if (c.default_time) fake.files.AddFile(kDefaultExe, "default", *c.default_time);
  if (c.custom_time) fake.files.AddFile(kCustomExe, "custom", *c.custom_time);
  if (c.answer) fake.dialogs.answers.push_back(*c.answer);

  EXPECT_EQ(StartAndRun(), c.exit_status);

  std::vector<std::string> captions;
  for (const Dialog& dialog : fake.dialogs.shown) captions.push_back(dialog.caption);
  EXPECT_EQ(captions, c.dialogs);
  if (*c.started == '\0') {
    EXPECT_TRUE(fake.processes.runs.empty());
  } else {
    // A fatal check, because the next line reads the first run and must not index an empty list.
    ASSERT_EQ(fake.processes.runs.size(), 1u);
    EXPECT_TRUE(StartsWith(fake.processes.runs[0].command_line, c.started));
  }
}

// The names become part of the gtest test names, which take only letters, digits and underscores,
// so a new row needs a name without blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseExecutableTest,
    ::testing::Values(
        ChoiceCase{"OnlyDefault", kOlder, std::nullopt, std::nullopt, {}, "C:\\Tools\\Launcher\\app/duviradi.exe", 0},
        ChoiceCase{"CustomNewer", kOlder, kNewer, std::nullopt, {}, "C:\\Users\\U\\", 0},
        ChoiceCase{"SameTime", kNewer, kNewer, std::nullopt, {}, "C:\\Users\\U\\", 0},
        // Within the two-second resolution of the file age.
        ChoiceCase{"SameTwoSeconds",
                   FileTime{2026, 3, 2, 9, 30, 15},
                   FileTime{2026, 3, 2, 9, 30, 14},
                   std::nullopt,
                   {},
                   "C:\\Users\\U\\",
                   0},
        ChoiceCase{"CustomOlderYes", kNewer, kOlder, ModalResult::kYes, {"Multiple DuvirADI found"}, "C:\\Tools\\", 0},
        ChoiceCase{"CustomOlderNo", kNewer, kOlder, ModalResult::kNo, {"Multiple DuvirADI found"}, "C:\\Users\\U\\", 0},
        ChoiceCase{"CustomOlderAbort", kNewer, kOlder, ModalResult::kAbort, {"Multiple DuvirADI found"}, "", 0},
        ChoiceCase{"CustomOlderClosed", kNewer, kOlder, ModalResult::kCancel, {"Multiple DuvirADI found"}, "", 0},
        ChoiceCase{
            "OnlyCustom", std::nullopt, kOlder, std::nullopt, {"System default is missing"}, "C:\\Users\\U\\", 0},
        ChoiceCase{"Neither", std::nullopt, std::nullopt, std::nullopt, {"File not found"}, "", 1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Dates are written day first, so kNewer reads 02.03.2026 09:30:15, and "\r" alone separates the
// lines of the text.
TEST_F(LaunchLoopTest, QuestionNamesBothExecutablesWithTheirDates) {
  SetArguments("--nsc");
  fake.files.AddFile(kDefaultExe, "default", kNewer);
  fake.files.AddFile(kCustomExe, "custom", kOlder);
  fake.dialogs.answers.push_back(ModalResult::kYes);
  StartAndRun();
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  const Dialog& question = fake.dialogs.shown[0];
  EXPECT_EQ(question.kind, DialogKind::kConfirmation);
  // The midnight time of the custom executable is left out.
  EXPECT_EQ(question.text, "Which DuvirADI should be started?\r\rThe system default executable\r" + kDefaultExe +
                               "\r(date: 02.03.2026 09:30:15)\r\rOr your custom executable\r" + kCustomExe +
                               "\r(date: 01.03.2026)\r");
  ASSERT_EQ(question.buttons.size(), 3u);
  EXPECT_EQ(question.buttons[0].modal_result, ModalResult::kYes);
  EXPECT_EQ(question.buttons[0].caption, "Start system default");
  // Seconds after midnight are a time like any other.
  for (const FileTime& early : {FileTime{2026, 3, 1, 0, 0, 30}, FileTime{2026, 3, 1, 0, 0, 58}}) {
    // A separate rig keeps these dialogs out of the fixture's list, to which the reference
    // "question" still points for the button checks after the loop.
    LauncherRig rig;
    rig.SetArguments("--nsc");
    rig.fake.files.AddFile(kDefaultExe, "default", kNewer);
    rig.fake.files.AddFile(kCustomExe, "custom", early);
    rig.StartAndRun();
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
    // Both seconds are even, so the two-second resolution leaves them as they are: 30 must show as
    // 00:00:30 and 58 as 00:00:58.
    EXPECT_NE(rig.fake.dialogs.shown[0].text.find("(date: 01.03.2026 00:00:" + std::to_string(early.second)),
              std::string::npos)
        << rig.fake.dialogs.shown[0].text;
  }
  EXPECT_EQ(question.buttons[1].modal_result, ModalResult::kNo);
  EXPECT_EQ(question.buttons[1].caption, "Start my custom");
  EXPECT_EQ(question.buttons[2].modal_result, ModalResult::kAbort);
  EXPECT_EQ(question.buttons[2].caption, "");
}

TEST_F(LaunchLoopTest, InformationAndNotFoundDialogsSayExactlyWhatIsMissing) {
  SetArguments("--nsc");
  fake.files.AddFile(kCustomExe);
  StartAndRun();
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].kind, DialogKind::kInformation);
  EXPECT_EQ(fake.dialogs.shown[0].text, "The system default DuvirADI executable \"" + kDefaultExe +
                                            "\" is missing, but your customexecutable is still there:\r" + kCustomExe +
                                            "\rThis will be started ...");

  // A new rig is needed since the fixture's files already hold the custom executable. With no file
  // at all the launcher shows an error and returns 1, while the case above only informs and goes
  // on.
  LauncherRig lonely;
  EXPECT_EQ(lonely.StartAndRun(), 1);
  FakePlatform& other = lonely.fake;
  ASSERT_EQ(other.dialogs.shown.size(), 1u);
  EXPECT_EQ(other.dialogs.shown[0].kind, DialogKind::kError);
  EXPECT_EQ(other.dialogs.shown[0].text, "Can't find the DuvirADI executable " + kDefaultExe);
  ASSERT_EQ(other.dialogs.shown[0].buttons.size(), 1u);
  EXPECT_EQ(other.dialogs.shown[0].buttons[0].modal_result, ModalResult::kAbort);
}

TEST_F(LaunchLoopTest, RestartsOnlyOnStatus99AndPassesFileNamesOnlyOnce) {
  SetArguments("-x readme.txt");
  // The argument is relative and the file lies in C:\work, which is how readme.txt comes to be
  // treated as a file name and not as a parameter.
  fake.files.AddFile("C:\\work\\readme.txt");
  fake.files.AddFile(kDefaultExe);
  // Two restarts and an end, so three runs in all.
  fake.processes.exit_statuses = {99, 99, 0};
  EXPECT_EQ(StartAndRun(), 0);
  const std::string flags = kDefaultExe + " --no-splash-screen --started-by-startferraide -x";
  // A restart drops both the names and the log option but keeps the blank that came before them,
  // hence flags + " ".
  EXPECT_EQ(StartedCommandLines(),
            (std::vector<std::string>{flags + " readme.txt --debug-log=", flags + " ", flags + " "}));
}

TEST_F(LaunchLoopTest, AnyOtherStatusOrAFailedWaitEndsTheLauncher) {
  // 98 and 100 sit on either side of the restart status, and the empty optional stands for a wait
  // that failed.
  for (std::optional<std::uint32_t> status :
       {std::optional<std::uint32_t>(0), std::optional<std::uint32_t>(1), std::optional<std::uint32_t>(98),
        std::optional<std::uint32_t>(100), std::optional<std::uint32_t>()}) {
    LauncherRig launcher;
    launcher.fake.files.AddFile(kDefaultExe);
    // The 0 behind the tested status would end a mistaken second run, which the size check would
    // then see as 2.
    launcher.fake.processes.exit_statuses = {status, 0};
    EXPECT_EQ(launcher.StartAndRun(), 0);
    EXPECT_EQ(launcher.fake.processes.runs.size(), 1u);
  }
}

TEST_F(LaunchLoopTest, WithoutArgumentsTheFirstStartEndsWithTheEmptyLogOption) {
  fake.files.AddFile(kDefaultExe);
  StartAndRun();
  // The two blanks enclose the empty parameter text: one follows the flags and one precedes the
  // log option.
  EXPECT_EQ(StartedCommandLines(),
            (std::vector<std::string>{kDefaultExe + " --no-splash-screen --started-by-startferraide  --debug-log="}));
}

// new.src has no file behind it, so it stays among the parameters and is also listed with the
// names on the first start. The restart loses the names but keeps it as a parameter.
TEST_F(LaunchLoopTest, MixedArgumentsReachTheIdeInTheirExactForm) {
  SetArguments("-r readme.txt \"C:\\My Docs\\notes.txt\" new.src --pcp=D:\\cfg");
  fake.files.AddFile("C:\\work\\readme.txt");
  fake.files.AddFile("C:\\My Docs\\notes.txt");
  // With --pcp=D:\cfg the executable is taken from the bin folder below it, and no other one
  // exists here.
  fake.files.AddFile("D:\\cfg\\bin\\app/duviradi.exe");
  fake.processes.exit_statuses = {99, 0};
  StartAndRun();
  const std::string exe = "D:\\cfg\\bin\\app/duviradi.exe";
  const std::string flags = " --no-splash-screen --started-by-startferraide -r new.src --pcp=D:\\cfg";
  EXPECT_EQ(StartedCommandLines(),
            (std::vector<std::string>{exe + flags + " readme.txt \"C:\\My Docs\\notes.txt\" new.src --debug-log=",
                                      exe + flags + " "}));
}

TEST_F(LaunchLoopTest, ExecutablePathWithBlankIsQuoted) {
  // The default executable is looked up beside the launcher itself, so moving the launcher is what
  // brings a blank into the path.
  fake.environment.module_file_name = "C:\\Program Files\\Launcher\\startduviradi.exe";
  fake.files.AddFile("C:\\Program Files\\Launcher\\app/duviradi.exe");
  StartAndRun();
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_TRUE(StartsWith(fake.processes.runs[0].command_line,
                         "\"C:\\Program Files\\Launcher\\app/duviradi.exe\" --no-splash-screen "));
}

// The launcher without its picture: no splash, a debug line, and the IDE
// starts as it would with one.
TEST(SplashlessStartTest, UndecodablePictureStartsTheIdeWithoutASplash) {
  LauncherRig rig;
  rig.SetArguments("--debug-log=C:\\log.txt");
  rig.fake.files.AddDirectory("C:\\");
  rig.fake.files.AddProgram(kDefaultExe, "cur");
  rig.fake.pictures.decode_fails = true;
  EXPECT_EQ(rig.StartAndRun(), 0);
  EXPECT_TRUE(rig.fake.dialogs.shown.empty());
  ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
  EXPECT_EQ(rig.fake.windows.live_windows, 0);
  // The log line tells this run from one with a splash, which also ends with no live window.
  EXPECT_NE(rig.fake.files.Content("C:\\log.txt").find("No splash: Not a PNG picture"), std::string::npos);
}

// The program's entry as it runs: its title set, the command line read
// before the first start, so the file opened reaches the IDE.
TEST_F(LaunchLoopTest, ProgramEntryTitlesTheApplicationAndPassesTheFileOn) {
  SetArguments("--nsc notes.txt");
  fake.files.AddFile("C:\\work\\notes.txt");
  fake.files.AddProgram(kDefaultExe, "cur");
  EXPECT_EQ(RunLauncherProgram(fake.platform), 0);
  ASSERT_FALSE(fake.events.empty());
  // The title must be the first event recorded, ahead of any window or dialog.
  EXPECT_EQ(fake.events.front(), "title Start DuvirADI");
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_NE(fake.processes.runs[0].command_line.find("notes.txt"), std::string::npos)
      << fake.processes.runs[0].command_line;
}

TEST_F(LaunchLoopTest, UnstartableIdeIsReportedNamingItAndTheReason) {
  fake.files.AddFile(kDefaultExe);
  fake.processes.start_failures = {StartFailure{"Bad EXE format."}};
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].caption, "Error");
  EXPECT_EQ(fake.dialogs.shown[0].kind, DialogKind::kError);
  EXPECT_EQ(fake.dialogs.shown[0].text, "Can't start the DuvirADI executable \"" + kDefaultExe + "\"\rBad EXE format.");
}

// A start the system gave up on before the IDE ran a line of its own
// (Wine's loader failing under load) is made once more, and the IDE runs
// once. A second failure, or any other, is the user's to hear of.
TEST_F(LaunchLoopTest, StartTheSystemGaveUpOnIsMadeOnceMore) {
  using Cause = StartFailure::Cause;
  const struct {
    std::vector<Cause> failures;
    int exit_code;
    std::size_t runs;
  } cases[] = {
      {{Cause::kSystemGaveUp}, 0, 1},
      {{Cause::kSystemGaveUp, Cause::kSystemGaveUp}, 1, 0},
      {{Cause::kSystemGaveUp, Cause::kProgram}, 1, 0},
      {{Cause::kProgram}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failures.size() << " failures, the last one's cause "
                                    << static_cast<int>(c.failures.back()));
    LauncherRig rig;
    rig.fake.files.AddFile(kDefaultExe);
    for (const Cause cause : c.failures) rig.fake.processes.start_failures.push_back({"Internal error.", cause});
    EXPECT_EQ(rig.StartAndRun(), c.exit_code);
    EXPECT_EQ(rig.fake.processes.runs.size(), c.runs);
    if (c.runs == 0) {
      ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
      EXPECT_EQ(rig.fake.dialogs.shown[0].text,
                "Can't start the DuvirADI executable \"" + kDefaultExe + "\"\rInternal error.");
    } else {
      EXPECT_TRUE(rig.fake.dialogs.shown.empty());
    }
    // No failure is left waiting for a start that was never made.
    EXPECT_EQ(rig.fake.processes.start_failures.size(), 0u);
  }
}

// At a restart too: the IDE that asked for it is started again.
TEST_F(LaunchLoopTest, StartTheSystemGaveUpOnAtARestartIsMadeOnceMore) {
  fake.files.AddFile(kDefaultExe);
  fake.processes.exit_statuses = {99, 0};
  fake.processes.on_start = [this] {
    if (fake.processes.runs.size() == 1) {
      fake.processes.start_failures.push_back({"Internal error.", StartFailure::Cause::kSystemGaveUp});
    }
  };
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(fake.processes.runs.size(), 2u);
  EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(LaunchLoopTest, UnknownOwnFolderShowsTheErrorAndStartsNothing) {
  fake.environment.module_file_name_fails = true;
  // The executable is present, so only the failed lookup of the launcher's own name can stop the
  // start.
  fake.files.AddFile(kDefaultExe);
  EXPECT_EQ(StartAndRun(), 1);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].caption, "Error");
  EXPECT_EQ(fake.dialogs.shown[0].text, "The file name is too long.");
  EXPECT_EQ(fake.dialogs.shown[0].buttons[0].modal_result, ModalResult::kCancel);
  EXPECT_TRUE(fake.processes.runs.empty());
}

TEST_F(LaunchLoopTest, WaitsForThePreviousProcessBeforeTheFirstStartOnly) {
  SetArguments("--ferraide-pid=4242");
  fake.files.AddFile(kDefaultExe);
  fake.processes.exit_statuses = {99, 0};
  // Checked at both starts: the list must hold 4242 before the first one, and a second wait would
  // make it two entries long by the restart.
  fake.processes.on_start = [this] { EXPECT_EQ(fake.processes.awaited_processes, std::vector<std::int32_t>{4242}); };
  StartAndRun();
  EXPECT_EQ(fake.processes.runs.size(), 2u);
}

// Zero and text that isn't a number mean no wait. A negative number does count: -3 is awaited as
// it stands, since ids are signed 32-bit values.
TEST_F(LaunchLoopTest, WaitsForNoProcessWithoutAUsableId) {
  const struct {
    const char* arguments;
    std::vector<std::int32_t> awaited;
  } cases[] = {
      {"", {}},
      {"--ferraide-pid=0", {}},
      {"--ferraide-pid=x", {}},
      {"--ferraide-pid=1", {1}},
      {"--ferraide-pid=-3", {-3}},
  };
  for (const auto& c : cases) {
    LauncherRig rig;
    rig.SetArguments(c.arguments);
    rig.fake.files.AddFile(kDefaultExe);
    rig.StartAndRun();
    EXPECT_EQ(rig.fake.processes.awaited_processes, c.awaited) << c.arguments;
  }
}

TEST_F(LaunchLoopTest, SplashStandsUntilTwoSecondsAfterEachStart) {
  fake.files.AddFile(kDefaultExe);
  fake.processes.exit_statuses = {99, 0};
  std::vector<bool> visible_at_start;
  std::vector<bool> visible_when_the_pause_ends;
  fake.processes.on_start = [&] { visible_at_start.push_back(fake.windows.SplashVisible()); };
  // Called as each pause ends, before the launcher goes on to remove the splash, so it catches the
  // last moment the window must still stand.
  fake.clock.after_pause = [&] { visible_when_the_pause_ends.push_back(fake.windows.SplashVisible()); };
  StartAndRun();
  EXPECT_EQ(visible_at_start, (std::vector<bool>{true, true}));
  // Still standing when the 2 s are over, gone right after.
  EXPECT_EQ(visible_when_the_pause_ends, (std::vector<bool>{true, true}));
  EXPECT_EQ(fake.clock.sleeps, (std::vector<std::uint32_t>{2000, 2000}));
  EXPECT_EQ(fake.windows.live_windows, 0);
  // Every start creates its own splash, so one restart gives two.
  EXPECT_EQ(std::count(fake.events.begin(), fake.events.end(), "splash create"), 2);
}

TEST_F(LaunchLoopTest, NoSplashOptionShowsNoWindowAtAnyTime) {
  SetArguments("--no-splash-screen");
  fake.files.AddFile(kDefaultExe);
  fake.processes.exit_statuses = {99, 0};
  StartAndRun();
  // Counts creations over the whole run, because a splash that came and went would no longer show
  // in a check at the end.
  EXPECT_EQ(std::count(fake.events.begin(), fake.events.end(), "splash create"), 0);
}

TEST_F(LaunchLoopTest, QuestionHidesTheSplashInsteadOfCoveringIt) {
  fake.files.AddFile(kDefaultExe, "", kNewer);
  fake.files.AddFile(kCustomExe, "", kOlder);
  fake.dialogs.answers.push_back(ModalResult::kAbort);
  StartAndRun();
  const auto& events = fake.events;
  const auto dialog = std::find(events.begin(), events.end(), "dialog Multiple DuvirADI found");
  ASSERT_NE(dialog, events.end());
  // The hide must come directly after the dialog's own event, with nothing recorded between them.
  EXPECT_EQ(*(dialog + 1), "splash hide");
}

}  // namespace
}  // namespace duviradi::testkit
