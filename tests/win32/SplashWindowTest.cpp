#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Pictures.h"
#include "splash/ResourceList.h"
#include "splash/Splash.h"
#include "tests/support/DialogRobot.h"
#include "tests/support/ShowAndPress.h"

namespace duviradi::win32 {
namespace {

class SplashWindowTest : public ::testing::Test {
 protected:
  SplashWindowTest() { RegisterSplashResources(); }
  ~SplashWindowTest() override {
    splash.reset();
    EXPECT_FALSE(Seen().has_value());
  }
  std::optional<testkit::WindowSeen> Seen() const {
    return testkit::FindWindowOfClass(GetCurrentProcessId(), L"StartDuvirADI.Splash");
  }
  bool Visible() const { return Seen().value_or(testkit::WindowSeen{}).visible; }

  IdleHandlers idle;
  CallbackFailures failures;
  Win32Application application{idle, failures};
  Win32Dialogs dialogs{application, failures};
  Win32Pictures pictures;
  std::optional<TSplashForm> splash;
};

TEST_F(SplashWindowTest, DecodedPictureIsOpaqueAndOfTheRightSize) {
  const Picture picture = LoadPicture(InProgramResources(), pictures, "splash_logo");
  EXPECT_EQ(picture.width, 450);
  EXPECT_EQ(picture.height, 300);
  ASSERT_EQ(picture.pixels.size(), 450u * 300u);
  std::size_t transparent = 0;
  for (std::uint32_t pixel : picture.pixels) transparent += (pixel >> 24) != 0xFF ? 1 : 0;
  EXPECT_EQ(transparent, 0u);
}

TEST_F(SplashWindowTest, StartsHiddenAndShowsCentredOnTop) {
  splash.emplace(application, pictures, idle, DebugLine(), true);
  auto seen = Seen();
  EXPECT_FALSE(seen.has_value()) << "made before it is shown";

  splash->Show();
  // The window manager confirms the placement on its own time (a loaded
  // machine takes longer): look as a user would, for as long as Windows
  // gives a window before it calls it not responding.
  for (int i = 0; i < 250; ++i) {
    application.ProcessMessages();
    seen = Seen();
    if (seen && seen->visible && seen->rect.left == 735 && seen->rect.top == 390 &&
        GetForegroundWindow() == seen->window)
      break;
    Sleep(20);
  }
  seen = Seen();
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->visible);
  EXPECT_TRUE(seen->topmost);
  // In front, as the start of a program is: the window the user was in
  // gives up the focus.
  EXPECT_EQ(GetForegroundWindow(), seen->window);
  EXPECT_EQ(seen->rect.left, 735);
  EXPECT_EQ(seen->rect.top, 390);
  EXPECT_EQ(seen->rect.right - seen->rect.left, 450);
  EXPECT_EQ(seen->rect.bottom - seen->rect.top, 300);
  EXPECT_EQ(GetWindow(seen->window, GW_OWNER), application.OwnerWindow());
  EXPECT_NE(GetWindowLongW(seen->window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);  // no taskbar button
  EXPECT_EQ(GetWindowLongW(seen->window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
}

TEST_F(SplashWindowTest, WaitingDialogHidesItUntilShownAgain) {
  splash.emplace(application, pictures, idle, DebugLine(), true);
  splash->Show();
  application.ProcessMessages();
  std::atomic<bool> visible_during_dialog = true;
  std::atomic<bool> idle_seen = false;
  const int probe = 0;
  idle.Add(
      &probe,
      [&] {
        visible_during_dialog = Visible();
        idle_seen = true;
      },
      false);
  testkit::ShowAndPress(dialogs, {"", "question", DialogKind::kInformation, {{ModalResult::kOk, ""}}}, IDOK,
                        [&] { return idle_seen.load(); });
  idle.Remove(&probe);
  EXPECT_FALSE(visible_during_dialog);
  application.ProcessMessages();
  EXPECT_FALSE(Visible());
  splash->Show();
  EXPECT_TRUE(Visible());
}

// Whether `window` stands above `other` in the z-order.
bool Above(HWND window, HWND other) {
  for (HWND higher = GetWindow(window, GW_HWNDPREV); higher != nullptr; higher = GetWindow(higher, GW_HWNDPREV)) {
    if (higher == other) return false;
  }
  return true;
}

// Another program's top-most window came up over the splash (a tool window,
// an on-screen keyboard): showing the splash again brings it to the front.
TEST_F(SplashWindowTest, ShowingItAgainRaisesItAboveLaterTopMostWindows) {
  splash.emplace(application, pictures, idle, DebugLine(), true);
  splash->Show();
  application.ProcessMessages();
  const auto seen = Seen();
  ASSERT_TRUE(seen.has_value());
  const HWND other = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Static", L"other", WS_POPUP, 700, 380, 300,
                                     200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  application.ProcessMessages();
  // The window manager restacks on its own time (a loaded machine takes
  // longer): look as a user would, for up to 5 s each time.
  const auto settles_to = [&](bool above) {
    for (int i = 0; i < 250 && Above(seen->window, other) != above; ++i) {
      application.ProcessMessages();
      Sleep(20);
    }
    return Above(seen->window, other) == above;
  };
  ASSERT_TRUE(settles_to(false));
  splash->Show();
  EXPECT_TRUE(settles_to(true));
  DestroyWindow(other);
}

// Another program asking the application's hidden window to close (a
// shutdown helper, a script) takes away neither it nor the splash it owns.
TEST_F(SplashWindowTest, CloseRequestToTheHiddenOwnerClosesNothing) {
  splash.emplace(application, pictures, idle, DebugLine(), true);
  splash->Show();
  application.ProcessMessages();
  const HWND owner_window = application.OwnerWindow();
  SendMessageW(owner_window, WM_CLOSE, 0, 0);
  application.ProcessMessages();
  EXPECT_TRUE(IsWindow(owner_window));
  const auto seen = Seen();
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->visible);
}

TEST_F(SplashWindowTest, DestroyingItRemovesTheWindow) {
  splash.emplace(application, pictures, idle, DebugLine(), true);
  splash->Show();
  ASSERT_TRUE(Seen().has_value());
  splash.reset();
  EXPECT_FALSE(Seen().has_value());
}

}  // namespace
}  // namespace duviradi::win32
