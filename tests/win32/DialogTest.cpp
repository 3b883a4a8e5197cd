#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/Win32Application.h"
#include "tests/support/ShowAndPress.h"

namespace duviradi::win32 {
namespace {

using testkit::ShowAndPress;

TEST(DialogTest, ShowsCaptionTextIconAndButtonsInOrder) {
  IdleHandlers idle;
  Win32Application application{idle};
  const testkit::AnsweredDialog answered = ShowAndPress(
      application,
      {"Multiple DuvirADI found",
       "first\r\rsecond\r",
       DialogKind::kConfirmation,
       {{ModalResult::kYes, "Start system default"}, {ModalResult::kNo, "Start my custom"}, {ModalResult::kAbort, ""}}},
      IDNO);
  EXPECT_EQ(answered.result, ModalResult::kNo);
  EXPECT_EQ(answered.seen.caption, "Multiple DuvirADI found");
  EXPECT_EQ(answered.seen.AllText(), "first\r\rsecond\r");
  EXPECT_EQ(answered.seen.ButtonCaptions(),
            (std::vector<std::string>{"Start system default", "Start my custom", "Abort"}));
  EXPECT_TRUE(answered.seen.has_icon);
  EXPECT_EQ(answered.seen.owner, application.OwnerWindow());
}

TEST(DialogTest, EmptyCaptionTakesTheKindsStandardCaption) {
  IdleHandlers idle;
  Win32Application application{idle};
  struct Case {
    DialogKind kind;
    const char* caption;
  };
  for (const Case c : {Case{DialogKind::kError, "Error"}, Case{DialogKind::kInformation, "Information"}}) {
    const testkit::AnsweredDialog answered =
        ShowAndPress(application, {"", "text", c.kind, {{ModalResult::kOk, ""}}}, IDOK);
    EXPECT_EQ(answered.result, ModalResult::kOk);
    EXPECT_EQ(answered.seen.caption, c.caption);
    EXPECT_EQ(answered.seen.ButtonCaptions(), std::vector<std::string>{"OK"});
  }
}

TEST(DialogTest, ClosingItOtherwiseAnswersNeitherYesNorNo) {
  IdleHandlers idle;
  Win32Application application{idle};
  const testkit::AnsweredDialog answered =
      ShowAndPress(application,
                   {"Q",
                    "text",
                    DialogKind::kConfirmation,
                    {{ModalResult::kYes, "Y"}, {ModalResult::kNo, "N"}, {ModalResult::kAbort, ""}}},
                   IDCANCEL);
  EXPECT_NE(answered.result, ModalResult::kYes);
  EXPECT_NE(answered.result, ModalResult::kNo);
}

TEST(DialogTest, WaitingDialogRaisesTheIdleNotification) {
  IdleHandlers idle;
  Win32Application application{idle};
  std::atomic<int> idle_calls = 0;
  const int first = 0;
  const int second = 0;
  std::vector<int> order;
  idle.Add(
      &first,
      [&](bool& done) {
        EXPECT_TRUE(done);
        order.push_back(1);
        ++idle_calls;
      },
      false);
  idle.Add(
      &second, [&](bool&) { order.push_back(2); }, true);
  ShowAndPress(application, {"Q", "text", DialogKind::kInformation, {{ModalResult::kOk, ""}}}, IDOK);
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
