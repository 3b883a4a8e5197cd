#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/Win32Locks.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {
namespace {

// Each launcher is a thread here: the mutex belongs to a thread, as it
// belongs to a launcher's one thread in the program.
TEST(LocksTest, WaitingLaunchersTakeTheLockOneAtATime) {
  const std::string name = "Local\\StartDuvirADI.Test.Queue." + std::to_string(GetCurrentProcessId());
  std::atomic<int> holding = 0;
  std::atomic<int> most_at_once = 0;
  std::atomic<int> done = 0;
  std::vector<std::thread> launchers;
  for (int i = 0; i < 4; ++i) {
    launchers.emplace_back([&] {
      CallbackFailures own_failures;
      Win32Locks own_locks(own_failures);
      const auto held = own_locks.Acquire(name);
      if (held == nullptr) return;
      const int now = ++holding;
      int seen = most_at_once.load();
      while (now > seen && !most_at_once.compare_exchange_weak(seen, now)) {
      }
      Sleep(50);
      --holding;
      ++done;
    });
  }
  const DWORD started = GetTickCount();
  while (done.load() < 4 && GetTickCount() - started < 10000) Sleep(20);
  ASSERT_EQ(done.load(), 4) << "a launcher still waits: the lock was never given up";
  for (std::thread& launcher : launchers) launcher.join();
  EXPECT_EQ(most_at_once.load(), 1);
}

TEST(LocksTest, LockOfALauncherThatEndedHoldingItIsTaken) {
  const std::string name = "Local\\StartDuvirADI.Test.Abandoned." + std::to_string(GetCurrentProcessId());
  std::unique_ptr<HeldLock> left_behind;
  std::thread ended([&] {
    CallbackFailures failures;
    Win32Locks locks(failures);
    left_behind = locks.Acquire(name);  // the thread ends without letting go
  });
  ended.join();
  ASSERT_NE(left_behind, nullptr);
  std::unique_ptr<HeldLock> taken;
  std::thread next([&] {
    CallbackFailures failures;
    Win32Locks locks(failures);
    taken = locks.Acquire(name);
  });
  const DWORD started = GetTickCount();
  while (taken == nullptr && GetTickCount() - started < 5000) Sleep(20);
  next.join();
  EXPECT_NE(taken, nullptr);
}

}  // namespace
}  // namespace duviradi::win32
