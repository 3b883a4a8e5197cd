#include <gtest/gtest.h>

#include "platform/win32/MessageWait.h"
#include "platform/win32/Win32Clock.h"
#include "tests/support/TimingRoom.h"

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

// A message another program posts to one of the launcher's windows while it
// waits (a task bar, a shell hook) is dispatched at once: left in the queue,
// it would wake the wait again and again for as long as the wait lasts.
int dispatched = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) ++dispatched;
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(MessageWaitTest, PostedMessagesAreDispatchedWhileWaitingAndTheWaitSleepsOn) {
  CallbackFailures failures;
  dispatched = 0;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &CountingProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"DuvirADI.PostedTo";
  RegisterClassExW(&window_class);
  const HWND window = CreateWindowExW(0, L"DuvirADI.PostedTo", L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_APP, 0, 0);
  const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  FILETIME created;
  FILETIME exited;
  FILETIME kernel_before;
  FILETIME user_before;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel_before, &user_before);
  EXPECT_FALSE(WaitProcessingMessages(failures, never, 1000));
  FILETIME kernel_after;
  FILETIME user_after;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel_after, &user_after);
  EXPECT_EQ(dispatched, 1);
  const auto ticks = [](const FILETIME& time) { return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime; };
  const ULONGLONG busy_100ns = ticks(kernel_after) - ticks(kernel_before) + ticks(user_after) - ticks(user_before);
  // A wait that sleeps uses next to nothing of its second (bench/RESULTS.md);
  // one that spins uses all the processor it gets, which on a loaded
  // machine is still more than a quarter of it.
  testkit::ReportFigure("cpu_used_in_a_1000_ms_wait_us", static_cast<std::int64_t>(busy_100ns / 10));
  EXPECT_LT(busy_100ns, 2500000u) << "the wait spun instead of sleeping";  // 250 ms of the 1000
  CloseHandle(never);
  DestroyWindow(window);
}

}  // namespace
}  // namespace duviradi::win32
