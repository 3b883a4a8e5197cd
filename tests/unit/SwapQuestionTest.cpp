// A swap that can't finish: the user is asked whether to try again, start
// the build in place or stop, and no build is lost whatever the answer.

#include <gtest/gtest.h>

#include "launcher/PatientFiles.h"
#include "launcher/SwapFailure.h"
#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

// Starts the launcher on a fake file system where one file of a swap refuses, then checks the
// question shown, the build started and what each build file holds. The steps table says which
// file refuses and a Kind says how; the first test crosses both with the user's answers. Each
// start needs the same order: lay the builds, lock a file, script the dialogs, call StartAndRun,
// then read what the fakes recorded. Builds are told apart by content, since a swap changes their
// names. The last two tests check the wording functions without a start.
const std::string kAppFolder = "C:\\Tools\\Launcher\\app";

// One file operation of the swap and what its failure must leave behind. `held` is a reference, so
// it has to name a string that outlives the table.
struct Step {
  const char* name;
  const std::string& held;  // the file that refuses
  std::string message;      // the failure's first line
  // The previous build is still there when the step fails with `error`: a
  // new build that can't be read for another reason than a hold is tried
  // in place, and refused only after the previous build made room.
  bool PreviousKept(FileError error) const { return error == FileError::kInUse ? kept_when_held : kept_otherwise; }
  bool kept_when_held;
  bool kept_otherwise;
};

// How a locked file refuses: `error` decides how long the launcher waits and what it adds to the
// question, while `text` must show up unchanged below the failure's first line.
struct Kind {
  const char* name;
  FileError error;
  const char* text;
  int failures;  // the refusals before it passes; < 0: until unlocked
};

// Rows stand in the order the swap works: delete the previous build, rename the current one to its
// name, rename the new one into place. That is why the second row keeps no previous build: the
// delete before it has already passed. Another test picks the current build's row by index 1, so a
// new row must not shift it.
const Step kSteps[] = {
    {"previous build", kDefaultPrevious, "Can't delete \"" + kDefaultPrevious + "\"", true, true},
    {"current build", kDefaultExe, "Can't rename \"" + kDefaultExe + "\" to \"" + kDefaultPrevious + "\"", false,
     false},
    {"new build", kDefaultPending, "Can't rename \"" + kDefaultPending + "\" to \"" + kDefaultExe + "\"", true, false},
};

// With -1 waiting alone can't get past these three; only Unlock ends the refusal, so the question
// is sure to be reached.
const Kind kInUseForGood{"in use for good", FileError::kInUse, "Sharing violation.", -1};
const Kind kDenied{"access denied", FileError::kDenied, "Access denied.", -1};
const Kind kNotFound{"not found", FileError::kOther, "File not found.", -1};

class SwapQuestionTest : public ::testing::Test {
 protected:
  // Takes the rig as a parameter because the tests build a fresh one for each case. The contents
  // "new", "cur" and "old" are the marks later checks follow from name to name.
  static void Lay(LauncherRig& rig) {
    rig.fake.files.AddProgram(kDefaultPending, "new");
    rig.fake.files.AddProgram(kDefaultExe, "cur");
    rig.fake.files.AddProgram(kDefaultPrevious, "old");
  }
};

TEST_F(SwapQuestionTest, EachAnswerStartsTheRightBuildAndLosesNone) {
  const struct {
    const char* name;
    ModalResult answer;
    int status;
    const char* started;  // "" for none
  } answers[] = {
      {"try again once it is free", ModalResult::kRetry, 0, "new"},
      {"start current build", ModalResult::kIgnore, 0, "cur"},
      {"stop", ModalResult::kAbort, 1, ""},
      {"closed", ModalResult::kCancel, 1, ""},
  };
  // 3 steps, 3 kinds and 4 answers make 36 starts, each on its own rig so that no lock or moved
  // build carries over.
  for (const Step& step : kSteps) {
    for (const Kind& kind : {kInUseForGood, kDenied, kNotFound}) {
      for (const auto& a : answers) {
        SCOPED_TRACE(std::string(step.name) + ", " + kind.name + ", " + a.name);
        LauncherRig rig;
        Lay(rig);
        rig.fake.files.Lock(step.held, kind.text, kind.error, kind.failures);
        // The user frees the file while reading the question.
        rig.fake.dialogs.while_asking = [&](const Dialog&) { rig.fake.files.Unlock(step.held); };
        // A single answer is enough: the file is free by the time it takes effect, so a retry must
        // pass without a second question.
        rig.fake.dialogs.answers = {a.answer};

        EXPECT_EQ(rig.StartAndRun(), a.status);
        ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
        const Dialog& question = rig.fake.dialogs.shown[0];
        // rfind with position 0 can match only at the start, so this is a prefix check. Further
        // lines may follow, such as the one about access rights.
        EXPECT_EQ(question.text.rfind(step.message + "\r" + kind.text, 0), 0u) << question.text;
        EXPECT_EQ(question.kind, DialogKind::kError);
        ASSERT_EQ(question.buttons.size(), 3u);
        EXPECT_EQ(question.default_button, ModalResult::kRetry);

        // Only whether `started` is empty counts here. An ASSERT, because the next lines read
        // runs[0].
        ASSERT_EQ(rig.fake.processes.runs.size(), *a.started ? 1u : 0u);
        if (*a.started) {
          // The path is the same for both builds, as the new one is renamed to it before it
          // starts; the content check below tells which one ran.
          EXPECT_EQ(rig.fake.processes.runs[0].program, kDefaultExe);
        }
        const bool swapped = a.answer == ModalResult::kRetry;
        EXPECT_EQ(rig.fake.files.Content(kDefaultExe), swapped ? "new" : "cur");
        EXPECT_EQ(rig.fake.files.Content(kDefaultPending), swapped ? "" : "new");
        // For the new build with kIgnore: in use leaves "old", since the swap stopped before
        // touching anything; access denied leaves "", since the previous build was deleted and the
        // current one went back to its own name.
        EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), swapped                         ? "cur"
                                                            : step.PreviousKept(kind.error) ? "old"
                                                                                            : "");
        // Only a build put in place is on trial.
        EXPECT_EQ(rig.fake.files.Has(kDefaultTrial), swapped);
      }
    }
  }
}

// The build started instead of the new one is no new build: when it then
// fails at once, nobody offers to go back from it, and the log says the new
// build waits.
TEST_F(SwapQuestionTest, BuildStartedInsteadIsNotOnTrial) {
  const struct {
    const char* name;
    ModalResult answer;
    bool pending_removed_meanwhile;
  } cases[] = {
      {"start current build", ModalResult::kIgnore, false},
      {"try again after the new build was removed", ModalResult::kRetry, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    rig.LogToFile();
    Lay(rig);
    rig.fake.files.Lock(kDefaultPrevious, "Sharing violation.");
    // Removing the pending build during the question leaves the retry nothing to swap, so the
    // current build has to start even though the user chose to try again.
    rig.fake.dialogs.while_asking = [&](const Dialog&) {
      rig.fake.files.Unlock(kDefaultPrevious);
      if (c.pending_removed_meanwhile) rig.fake.files.RemoveFile(kDefaultPending);
    };
    rig.fake.dialogs.answers = {c.answer};
    rig.fake.processes.exit_statuses = {0xC0000005u};
    rig.StartAndRun();
    ASSERT_EQ(rig.fake.processes.runs.size(), 1u);
    // The question itself is among the dialogs shown, so every caption is checked rather than the
    // number of dialogs.
    for (const Dialog& dialog : rig.fake.dialogs.shown) EXPECT_NE(dialog.caption, "New build failed");
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "cur");
    EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), "old");
    EXPECT_FALSE(rig.fake.files.Has(kDefaultTrial));
    const std::string said = "Starting the build in place; \"" + kDefaultPending + "\" stays pending";
    // The log may claim that the new build waits only while it is still there; in the second case
    // the line must be missing.
    EXPECT_EQ(rig.fake.files.Content("C:\\log.txt").find(said) != std::string::npos, !c.pending_removed_meanwhile);
  }
}

TEST_F(SwapQuestionTest, TryAgainWhileStillHeldAsksAgain) {
  LauncherRig rig;
  Lay(rig);
  rig.fake.files.Lock(kDefaultExe, "Sharing violation.");
  rig.fake.dialogs.answers = {ModalResult::kRetry, ModalResult::kRetry, ModalResult::kIgnore};
  std::vector<std::size_t> pauses_before_asking;
  // Only records and doesn't unlock, so both retries meet the same hold. The clock's list of
  // sleeps keeps growing, so the counts add up: with six pauses a try they would be 6, 12 and 18.
  rig.fake.dialogs.while_asking = [&](const Dialog&) { pauses_before_asking.push_back(rig.fake.clock.sleeps.size()); };
  EXPECT_EQ(rig.StartAndRun(), 0);
  // Each try is as patient as the first.
  const std::size_t n = kInUsePausesMs.size();
  EXPECT_EQ(pauses_before_asking, (std::vector<std::size_t>{n, 2 * n, 3 * n}));
  EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "cur");
  EXPECT_EQ(rig.fake.files.Content(kDefaultPending), "new");
}

TEST_F(SwapQuestionTest, InUseIsWaitedOutAndNamesItsHoldersDeniedIsAskedSoonAndSaysSo) {
  const struct {
    const Kind& kind;
    std::size_t pauses;
    std::string added;  // what follows the system's text
  } cases[] = {
      {kInUseForGood, kInUsePausesMs.size(), "\rHeld by: Scanner (process 42)"},
      {kDenied, kDeniedPauses, "\rWindows doesn't let this user change files in \"" + kAppFolder + "\"."},
      {kNotFound, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind.name);
    LauncherRig rig;
    Lay(rig);
    rig.fake.files.Lock(kDefaultExe, c.kind.text, c.kind.error);
    // A holder is set in all three cases, though only the in-use text may name it. The exact
    // comparison below fails if the other two mention it.
    rig.fake.files.HeldBy(kDefaultExe, {"Scanner", 42});
    EXPECT_EQ(rig.StartAndRun(), 1);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.fake.dialogs.shown[0].text, kSteps[1].message + "\r" + c.kind.text + c.added);
    EXPECT_EQ(rig.fake.clock.sleeps.size(), c.pauses);
  }
}

TEST_F(SwapQuestionTest, HeldForAMomentIsNoQuestion) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    LauncherRig rig;
    Lay(rig);
    // Two refusals, then the file is free: fewer than the pauses allow for, so the swap completes
    // by itself.
    rig.fake.files.Lock(step.held, "Sharing violation.", FileError::kInUse, 2);
    EXPECT_EQ(rig.StartAndRun(), 0);
    EXPECT_TRUE(rig.fake.dialogs.shown.empty());
    EXPECT_EQ(rig.fake.files.Content(kDefaultExe), "new");
    EXPECT_EQ(rig.fake.files.Content(kDefaultPrevious), "cur");
  }
}

// Without a build in place there is nothing to start instead: the failure
// stays a report.
TEST_F(SwapQuestionTest, FailureThatLeftNoCurrentBuildIsReported) {
  LauncherRig rig;
  rig.fake.files.AddProgram(kDefaultPending, "new");
  // The hold has no end and nothing frees it, so the start must give up with the new build still
  // under its pending name.
  rig.fake.files.Lock(kDefaultPending, "Sharing violation.");
  EXPECT_EQ(rig.StartAndRun(), 1);
  ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
  ASSERT_EQ(rig.fake.dialogs.shown[0].buttons.size(), 1u);
  EXPECT_EQ(rig.fake.dialogs.shown[0].buttons[0].modal_result, ModalResult::kOk);
  EXPECT_EQ(rig.fake.files.Content(kDefaultPending), "new");
}

TEST_F(SwapQuestionTest, TheQuestionsKeysAreItsWordsInitials) {
  const Dialog question = SwapFailureQuestion({"Can't delete", FileError::kOther, {kDefaultPrevious}}, {});
  std::string keys;
  for (const DialogButton& button : question.buttons) keys += button.access_key;
  // Keys are joined in button order, so this fixes the order as well. "Start current build" takes
  // c from its second word, because s belongs to Stop.
  EXPECT_EQ(keys, "tcs");  // Try again, Start current build, Stop
  EXPECT_EQ(question.buttons[0].caption, "Try again");
  EXPECT_EQ(question.buttons[1].caption, "Start current build");
  EXPECT_EQ(question.buttons[2].caption, "Stop");
}

// Four holders are all named, but five give the first three "and 2 more". Repeated holders are not
// merged, one without a name is shown by its process number alone, and an empty list gives an
// empty line.
TEST(HeldByLineTest, NamesAFewAndCountsTheRest) {
  const FileHolder ide{"DuvirADI", 1234};
  const FileHolder scanner{"Scanner", 7};
  const FileHolder unnamed{"", 99};
  const struct {
    std::vector<FileHolder> holders;
    const char* line;
  } cases[] = {
      {{}, ""},
      {{ide}, "Held by: DuvirADI (process 1234)"},
      {{ide, scanner}, "Held by: DuvirADI (process 1234), Scanner (process 7)"},
      {{unnamed}, "Held by: process 99"},
      {{ide, scanner, ide, scanner},
       "Held by: DuvirADI (process 1234), Scanner (process 7), DuvirADI (process 1234), "
       "Scanner (process 7)"},
      {{ide, scanner, ide, scanner, unnamed},
       "Held by: DuvirADI (process 1234), Scanner (process 7), DuvirADI (process 1234) and 2 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(HeldByLine(c.holders), c.line);
}

}  // namespace
}  // namespace duviradi::testkit
