// An IDE that keeps asking for a restart within seconds of its start is
// stuck in a loop: after five in a row the user decides.

#include <gtest/gtest.h>

#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

struct RestartCase {
  const char* name;
  std::vector<bool> quick;           // one per run that asks for a restart
  std::vector<ModalResult> answers;  // to the question, in order
  std::size_t runs;                  // IDE starts in all
  std::size_t questions;
};

class RestartLoopTest : public LauncherTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartLoopTest, FiveQuickRestartsInARowAskTheUser) {
  const RestartCase& c = GetParam();
  fake.files.AddProgram(kDefaultExe, "cur");
  for (std::size_t i = 0; i < c.quick.size(); ++i) fake.processes.exit_statuses.push_back(99);
  fake.processes.exit_statuses.push_back(0);
  std::size_t started = 0;
  // A slow run lives 10 s, the shortest life that is not quick; a quick one
  // only the 2 s start pause.
  fake.processes.on_wait = [&] {
    if (started < c.quick.size() && !c.quick[started]) fake.clock.ticks += kQuickRestartMs - kStartPauseMs;
    ++started;
  };
  for (const ModalResult answer : c.answers) fake.dialogs.answers.push_back(answer);
  EXPECT_EQ(StartAndRun(), 0);
  EXPECT_EQ(fake.processes.runs.size(), c.runs);
  ASSERT_EQ(fake.dialogs.shown.size(), c.questions);
  if (c.questions == 0) return;
  const Dialog& question = fake.dialogs.shown[0];
  EXPECT_EQ(question.caption, "DuvirADI keeps restarting");
  EXPECT_EQ(question.text,
            "DuvirADI asked to be started again 5 times in a row, each time within seconds of its start.\rStart it "
            "again?");
  ASSERT_EQ(question.buttons.size(), 2u);
  EXPECT_EQ(question.buttons[0].caption, "Start again");
  EXPECT_EQ(question.buttons[1].caption, "Stop");
  EXPECT_EQ(question.buttons[1].modal_result, ModalResult::kNo);
  // Enter stops: it must not go on with what keeps going wrong.
  EXPECT_EQ(question.default_button, ModalResult::kNo);
}

const std::vector<bool> kFiveQuick(5, true);

INSTANTIATE_TEST_SUITE_P(
    Loops, RestartLoopTest,
    ::testing::Values(
        RestartCase{"StopEndsIt", kFiveQuick, {ModalResult::kNo}, 5, 1},
        RestartCase{"ClosingTheQuestionEndsIt", kFiveQuick, {}, 5, 1},
        RestartCase{
            "StartAgainCountsAfresh", std::vector<bool>(10, true), {ModalResult::kYes, ModalResult::kNo}, 10, 2},
        RestartCase{"FourQuickAreFine", std::vector<bool>(4, true), {}, 5, 0},
        RestartCase{"SlowRestartsNeverAsk", std::vector<bool>(7, false), {}, 8, 0},
        RestartCase{"ASlowRunBreaksTheRow", {true, true, true, true, false, true, true, true, true}, {}, 10, 0}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace duviradi::testkit
