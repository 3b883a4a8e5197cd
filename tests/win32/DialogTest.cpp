#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/FailureReport.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Dialogs.h"
#include "tests/support/ShowAndPress.h"

namespace duviradi::win32 {
namespace {

using testkit::ShowAndPress;

TEST(DialogTest, ShowsCaptionTextIconAndButtonsInOrder) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  const testkit::AnsweredDialog answered = ShowAndPress(
      dialogs,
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

// A dialog's owner carries the program's icon, which the task bar and the
// task switcher show for the dialog.
TEST(DialogTest, OwnerCarriesTheProgramsIconOnceADialogIsShown) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  const HWND owner = application.OwnerWindow();
  const auto icon = [owner](WPARAM size) { return SendMessageW(owner, WM_GETICON, size, 0); };
  ShowAndPress(dialogs, {"", "text", DialogKind::kInformation, {{ModalResult::kOk, ""}}}, IDOK);
  EXPECT_NE(icon(ICON_BIG), 0);
  EXPECT_NE(icon(ICON_SMALL), 0);
}

TEST(DialogTest, EmptyCaptionTakesTheKindsStandardCaption) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  struct Case {
    DialogKind kind;
    const char* caption;
  };
  for (const Case c : {Case{DialogKind::kError, "Error"}, Case{DialogKind::kInformation, "Information"}}) {
    const testkit::AnsweredDialog answered =
        ShowAndPress(dialogs, {"", "text", c.kind, {{ModalResult::kOk, ""}}}, IDOK);
    EXPECT_EQ(answered.result, ModalResult::kOk);
    EXPECT_EQ(answered.seen.caption, c.caption);
    EXPECT_EQ(answered.seen.ButtonCaptions(), std::vector<std::string>{"OK"});
  }
}

// Escape, Alt+F4 and the close box cancel the dialog (Wine's task dialog
// ignores Escape, so the robot cancels as they do): the answer is Cancel,
// which every question of the launcher takes as its safe choice.
TEST(DialogTest, CancellingItAnswersCancel) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  const testkit::AnsweredDialog answered =
      ShowAndPress(dialogs,
                   {"Q",
                    "text",
                    DialogKind::kConfirmation,
                    {{ModalResult::kYes, "Y"}, {ModalResult::kNo, "N"}, {ModalResult::kAbort, ""}}},
                   IDCANCEL);
  EXPECT_EQ(answered.result, ModalResult::kCancel);
}

// Captions keep their text; the key the launcher chose is marked, in either
// case; Enter presses the button asked for, else the first.
TEST(DialogTest, AccessKeysAreMarkedAndTheDefaultButtonIsTheOneAskedFor) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  const struct {
    const char* name;
    std::optional<ModalResult> default_button;
    int expected_default;
  } cases[] = {{"asked for", ModalResult::kNo, IDNO}, {"not asked for", std::nullopt, IDYES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testkit::AnsweredDialog answered =
        ShowAndPress(dialogs,
                     {"Q",
                      "text",
                      DialogKind::kConfirmation,
                      // The key in either case marks the letter as the caption writes it.
                      {{ModalResult::kYes, "Start again", 'a'},
                       {ModalResult::kNo, "Stop", 's'},
                       {ModalResult::kAbort, "", 'a'},
                       {ModalResult::kOk, "Plain"},
                       {ModalResult::kCancel, "Zoom", 'z'},
                       {ModalResult::kOk, "All", 'a'}},
                      c.default_button},
                     IDNO);
    EXPECT_EQ(answered.result, ModalResult::kNo);
    EXPECT_EQ(answered.seen.ButtonCaptions(),
              (std::vector<std::string>{"Start again", "Stop", "Abort", "Plain", "Zoom", "All"}));
    std::string keys;
    for (const testkit::DialogButtonSeen& button : answered.seen.buttons)
      keys += button.access_key ? button.access_key : '-';
    EXPECT_EQ(keys, "aSA-ZA");
    EXPECT_EQ(answered.seen.DefaultButton(), c.expected_default);
  }
}

TEST(DialogTest, WaitingDialogRaisesTheIdleNotification) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  std::atomic<int> idle_calls = 0;
  const int first = 0;
  const int second = 0;
  std::vector<int> order;
  idle.Add(
      &first,
      [&] {
        order.push_back(1);
        ++idle_calls;
      },
      false);
  idle.Add(
      &second, [&] { order.push_back(2); }, true);
  ShowAndPress(dialogs, {"Q", "text", DialogKind::kInformation, {{ModalResult::kOk, ""}}}, IDOK,
               [&] { return idle_calls.load() > 0; });
  EXPECT_GT(idle_calls.load(), 0);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], 2);  // added in front
  // Processing messages on request raises nothing.
  const int before = idle_calls.load();
  application.ProcessMessages();
  EXPECT_EQ(idle_calls.load(), before);
}

// A dialog that tells of a wait goes on its own once the wait is over, and
// tells a press of its button (Stop) and a failed look apart from that.
TEST(DialogTest, WaitingDialogGoesOnItsOwnOnceTheWaitIsOverOrStopsIt) {
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  const Dialog telling{"",
                       "Waiting for the previous DuvirADI (process 1234) to end.",
                       DialogKind::kInformation,
                       {{ModalResult::kCancel, "Stop", 's'}}};
  // Over once the dialog has stood for a few of its looks, unanswered.
  std::atomic<int> looks = 0;
  EXPECT_TRUE(dialogs.ShowWhileWaiting(telling, [&] { return ++looks >= 3; }));
  EXPECT_GE(looks.load(), 3);
  EXPECT_FALSE(testkit::FindDialog(GetCurrentProcessId()).has_value()) << "still on the screen";

  // Stop, pressed while the wait goes on.
  std::atomic<bool> pressed = false;
  std::thread robot([&] {
    for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < 60000; Sleep(25)) {
      if (auto seen = testkit::FindDialog(GetCurrentProcessId())) {
        EXPECT_EQ(seen->caption, "Information");
        EXPECT_EQ(seen->AllText(), "Waiting for the previous DuvirADI (process 1234) to end.");
        EXPECT_EQ(seen->ButtonCaptions(), std::vector<std::string>{"Stop"});
        testkit::PressButton(*seen, IDCANCEL);
        pressed = true;
        return;
      }
    }
  });
  EXPECT_FALSE(dialogs.ShowWhileWaiting(telling, [] { return false; }));
  robot.join();
  EXPECT_TRUE(pressed.load());

  // A look at the wait that fails takes the window away and is said once it
  // has gone, never taken for the end of the wait.
  EXPECT_THROW(dialogs.ShowWhileWaiting(telling, []() -> bool { throw std::runtime_error("The wait failed."); }),
               std::runtime_error);
  EXPECT_FALSE(testkit::FindDialog(GetCurrentProcessId()).has_value()) << "still on the screen";
}

// Reads and answers the dialogs of this process one after another, as a user
// would, until `count` have been answered or none comes for a minute. The
// first is answered only once `ready` says it has done what the test looks
// for, or once Windows would call it not responding (5 s).
std::vector<testkit::DialogSeen> AnswerDialogs(int count, const std::function<bool()>& ready) {
  std::vector<testkit::DialogSeen> answered;
  HWND last = nullptr;
  ULONGLONG last_change = GetTickCount64();
  while (static_cast<int>(answered.size()) < count && GetTickCount64() - last_change < 60000) {
    const auto seen = testkit::FindDialog(GetCurrentProcessId());
    if (seen && seen->window != last) {
      Sleep(100);  // let it settle before reading
      for (int waited = 0; answered.empty() && !ready() && waited < 5000; waited += 20) Sleep(20);
      if (auto settled = testkit::FindDialog(GetCurrentProcessId())) {
        answered.push_back(*settled);
        last = settled->window;
        last_change = GetTickCount64();
        testkit::PressButton(*settled, settled->buttons.empty() ? IDOK : settled->buttons.front().id);
      }
    }
    Sleep(25);
  }
  return answered;
}

TEST(DialogTest, IdleHandlerThatThrowsIsReportedOnceTheDialogIsAnswered) {
  // The throw must not unwind through the dialog's own frames (on 32-bit
  // that ends the program): the question is answered as usual, then the
  // failure is shown and the status is 1.
  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  const int owner = 0;
  std::atomic<bool> thrown = false;
  idle.Add(
      &owner,
      [&thrown] {
        thrown = true;
        throw std::runtime_error("The idle handler failed.");
      },
      false);
  std::vector<testkit::DialogSeen> answered;
  std::thread robot([&] { answered = AnswerDialogs(2, [&thrown] { return thrown.load(); }); });
  bool question_returned = false;
  const int status = RunReportingFailure(dialogs, [&] {
    dialogs.Show({"Question", "Go on?", DialogKind::kConfirmation, {{ModalResult::kYes, "Go"}}});
    question_returned = true;
    return 0;
  });
  robot.join();
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(question_returned);
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[0].caption, "Question");
  EXPECT_EQ(answered[1].caption, "Error");
  EXPECT_EQ(answered[1].AllText(), "The idle handler failed.");
  // Nothing is kept for later: the next wait runs clean.
  idle.Remove(&owner);
  EXPECT_NO_THROW(application.ProcessMessages());
}

}  // namespace
}  // namespace duviradi::win32
