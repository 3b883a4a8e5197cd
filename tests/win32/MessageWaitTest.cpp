#include <gtest/gtest.h>

#include "platform/win32/MessageWait.h"
#include "platform/win32/Win32Clock.h"

namespace duviradi::win32 {
namespace {

TEST(MessageWaitTest, QuitRequestMetWhileWaitingIsPostedAgainAndTheWaitGoesOn) {
  CallbackFailures failures;
  Win32Clock clock(failures);
  PostQuitMessage(7);
  const DWORD before = GetTickCount();
  clock.Pause(300);
  EXPECT_GE(GetTickCount() - before, 290u);  // the request did not cut the pause short
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
}

TEST(MessageWaitTest, DispatchingSaysWhenTheThreadWasAskedToQuitAndKeepsTheRequest) {
  CallbackFailures failures;
  EXPECT_TRUE(DispatchPendingMessages(failures));
  PostQuitMessage(3);
  EXPECT_FALSE(DispatchPendingMessages(failures));
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
}  // namespace duviradi::win32
