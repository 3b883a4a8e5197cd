#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/Win32Application.h"
#include "tests/support/ShowAndPress.h"

namespace duviradi::win32 {
namespace {

using testing::ShowAndPress;

TEST(DialogTest, ShowsCaptionTextIconAndButtonsInOrder) {
  Win32Application application;
  const testing::AnsweredDialog answered = ShowAndPress(
      application,
      {"Multiple DuvirADI found", "first\r\rsecond\r", DialogKind::kConfirmation,
       {{kMrYes, "Start system default"}, {kMrNo, "Start my custom"}, {kMrAbort, ""}}},
      kMrNo);
  EXPECT_EQ(answered.result, kMrNo);
  EXPECT_EQ(answered.seen.caption, "Multiple DuvirADI found");
  EXPECT_EQ(answered.seen.AllText(), "first\r\rsecond\r");
  EXPECT_EQ(answered.seen.ButtonCaptions(),
            (std::vector<std::string>{"Start system default", "Start my custom", "Abort"}));
  EXPECT_TRUE(answered.seen.has_icon);
  EXPECT_EQ(answered.seen.owner, application.Window());
}

TEST(DialogTest, EmptyCaptionTakesTheKindsStandardCaption) {
  Win32Application application;
  struct Case {
    DialogKind kind;
    const char* caption;
  };
  for (const Case c : {Case{DialogKind::kError, "Error"}, Case{DialogKind::kInformation, "Information"}}) {
    const testing::AnsweredDialog answered = ShowAndPress(application, {"", "text", c.kind, {{kMrOk, ""}}}, kMrOk);
    EXPECT_EQ(answered.result, kMrOk);
    EXPECT_EQ(answered.seen.caption, c.caption);
    EXPECT_EQ(answered.seen.ButtonCaptions(), std::vector<std::string>{"OK"});
  }
}

TEST(DialogTest, ClosingItOtherwiseAnswersNeitherYesNorNo) {
  Win32Application application;
  const testing::AnsweredDialog answered = ShowAndPress(
      application, {"Q", "text", DialogKind::kConfirmation, {{kMrYes, "Y"}, {kMrNo, "N"}, {kMrAbort, ""}}}, IDCANCEL);
  EXPECT_NE(answered.result, kMrYes);
  EXPECT_NE(answered.result, kMrNo);
}

TEST(DialogTest, WaitingDialogRaisesTheIdleNotification) {
  Win32Application application;
  std::atomic<int> idle_calls = 0;
  const int first = 0;
  const int second = 0;
  std::vector<int> order;
  application.AddIdleHandler(&first, [&](bool& done) {
    EXPECT_TRUE(done);
    order.push_back(1);
    ++idle_calls;
  }, false);
  application.AddIdleHandler(&second, [&](bool&) { order.push_back(2); }, true);
  ShowAndPress(application, {"Q", "text", DialogKind::kInformation, {{kMrOk, ""}}}, kMrOk);
  EXPECT_GT(idle_calls.load(), 0);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], 2);  // added in front
  // Processing messages on request raises nothing.
  const int before = idle_calls.load();
  application.ProcessMessages();
  EXPECT_EQ(idle_calls.load(), before);
}

}  // namespace
}  // namespace duviradi::win32
