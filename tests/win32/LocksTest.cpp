#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Locks.h"
#include "platform/win32/WindowsHeaders.h"
#include "tests/support/TimingRoom.h"

namespace duviradi::win32 {
namespace {

// The session's lock alone, as every test here but the lock file's own
// takes it: waited for as long as it takes.
std::unique_ptr<FolderLock> TakeLock(Win32Locks& locks, const std::string& name) {
  std::unique_ptr<FolderLock> lock = locks.Open(name, "", "");
  if (lock && !lock->Take(INFINITE)) lock.reset();
  return lock;
}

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
      const auto held = TakeLock(own_locks, name);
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

// The holder may keep the lock for as long as its user reads a question:
// the next launcher waits that out, however long, rather than ask its own
// question beside it.
TEST(LocksTest, LockHeldWhileAQuestionIsReadIsWaitedForWholly) {
  const std::string name = "Local\\StartDuvirADI.Test.Long." + std::to_string(GetCurrentProcessId());
  std::atomic<bool> taken = false;
  std::atomic<bool> released = false;
  std::thread holder([&] {
    CallbackFailures failures;
    Win32Locks locks(failures);
    {
      const auto held = TakeLock(locks, name);
      taken = true;
      Sleep(8000);  // longer than Windows gives a window before it calls it not responding
      released = true;
    }
  });
  while (!taken.load()) Sleep(10);
  CallbackFailures failures;
  Win32Locks locks(failures);
  const auto next = TakeLock(locks, name);
  EXPECT_NE(next, nullptr);
  EXPECT_TRUE(released.load()) << "taken while its holder still held it";
  holder.join();
}

TEST(LocksTest, LockOfALauncherThatEndedHoldingItIsTaken) {
  const std::string name = "Local\\StartDuvirADI.Test.Abandoned." + std::to_string(GetCurrentProcessId());
  std::unique_ptr<FolderLock> left_behind;
  std::thread ended([&] {
    CallbackFailures failures;
    Win32Locks locks(failures);
    left_behind = TakeLock(locks, name);  // the thread ends without letting go
  });
  ended.join();
  ASSERT_NE(left_behind, nullptr);
  std::unique_ptr<FolderLock> taken;
  std::thread next([&] {
    CallbackFailures failures;
    Win32Locks locks(failures);
    taken = TakeLock(locks, name);
  });
  const DWORD started = GetTickCount();
  while (taken == nullptr && GetTickCount() - started < 5000) Sleep(20);
  next.join();
  EXPECT_NE(taken, nullptr);
}

// A launcher waiting for another one's swap keeps its windows answering,
// and sleeps while it waits: the splash repaints, programs that broadcast
// (installers, the system's settings) are not held up, and no processor is
// kept busy, for as long as the other holds the folder. The other is of
// this session (its mutex) or of another session or machine (the lock
// file, which has no handle to wait on and is looked at again and again).
TEST(LocksTest, WaitingLauncherKeepsAnsweringMessagesAndSleeps) {
  for (const bool other_session : {false, true}) {
    SCOPED_TRACE(other_session ? "kept out by another session" : "kept out by this session");
    const std::string id = std::to_string(GetCurrentProcessId());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string file = other_session ? Narrow(temp) + "duviradi-answering-" + id + ".lock" : "";
    const std::string name = "Local\\StartDuvirADI.Test.Answering." + id;
    CallbackFailures holder_failures;
    Win32Locks holder_locks(holder_failures);
    std::unique_ptr<FolderLock> held = holder_locks.Open(other_session ? name + ".OtherSession" : name, file, "h");
    ASSERT_TRUE(held && held->Take(0));
    std::atomic<HWND> window = nullptr;
    std::atomic<bool> taken = false;
    std::atomic<ULONGLONG> busy_100ns = 0;
    std::atomic<DWORD> waited_ms = 0;
    std::thread waiting([&] {
      const HWND own = CreateWindowExW(0, L"Static", L"waiting launcher", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
      window = own;
      CallbackFailures failures;
      Win32Locks locks(failures);
      std::unique_ptr<FolderLock> lock = locks.Open(name, file, "w");
      const auto used = [] {
        FILETIME times[4];
        GetThreadTimes(GetCurrentThread(), &times[0], &times[1], &times[2], &times[3]);
        const auto ticks = [](const FILETIME& time) {
          return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
        };
        return ticks(times[2]) + ticks(times[3]);
      };
      const ULONGLONG before = used();
      const DWORD began = GetTickCount();
      taken = lock && lock->Take(INFINITE);
      waited_ms = GetTickCount() - began;
      busy_100ns = used() - before;
      lock.reset();
      DestroyWindow(own);
    });
    while (window.load() == nullptr) Sleep(10);
    Sleep(100);  // the waiting thread is in its wait by now
    for (int i = 0; i < 3; ++i) {
      DWORD_PTR answer = 0;
      const DWORD before = GetTickCount();
      // Answered before Windows would call the window not responding.
      EXPECT_NE(SendMessageTimeoutW(window.load(), WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                    testkit::kNotRespondingMs, &answer),
                0);
      if (!other_session) testkit::ReportFigure("answer_while_waiting_for_the_lock_ms", GetTickCount() - before);
      EXPECT_FALSE(taken.load());
    }
    Sleep(500);
    held.reset();
    waiting.join();
    EXPECT_TRUE(taken.load());
    // A wait that sleeps uses next to nothing; one that spins uses all the
    // processor it gets, which on a loaded machine is still more than a
    // quarter of it.
    EXPECT_LT(busy_100ns.load(), ULONGLONG{waited_ms.load()} * 10000 / 4) << "the wait spun instead of sleeping";
    if (!file.empty()) DeleteFileW(Widen(file).c_str());
  }
}

// A launcher lets go of the lock as soon as its swap is done, while it goes
// on running (its IDE's whole session): the next one does not wait for its end.
TEST(LocksTest, LockIsGivenUpWhileItsHolderGoesOnRunning) {
  const std::string name = "Local\\StartDuvirADI.Test.GivenUp." + std::to_string(GetCurrentProcessId());
  std::atomic<bool> taken = false;
  std::atomic<bool> looked_at = false;
  std::atomic<bool> released = false;
  std::atomic<bool> holder_done = false;
  std::atomic<bool> next_has_it = false;
  std::thread holder([&] {
    CallbackFailures failures;
    Win32Locks locks(failures);
    {
      const auto held = TakeLock(locks, name);
      taken = true;
      while (!looked_at.load()) Sleep(10);
    }
    released = true;
    // The IDE's session, as far as the lock is concerned: it lasts until
    // the next one has the lock (or for a minute, when it never gets it).
    for (const DWORD began = GetTickCount(); !next_has_it.load() && GetTickCount() - began < 60000;) Sleep(10);
    holder_done = true;
  });
  // A second handle keeps the mutex in being once the holder closes its
  // own: closing the last handle would destroy a mutex still owned, and a
  // lock never given up would look given up.
  while (!taken.load()) Sleep(10);
  const UniqueHandle kept(OpenMutexW(SYNCHRONIZE, FALSE, Widen(name).c_str()));
  ASSERT_TRUE(kept);
  looked_at = true;
  while (!released.load()) Sleep(10);
  CallbackFailures failures;
  Win32Locks locks(failures);
  const DWORD before = GetTickCount();
  const auto next = TakeLock(locks, name);
  testkit::ReportFigure("lock_hand_over_ms", GetTickCount() - before);
  EXPECT_NE(next, nullptr);
  // Taken while the holder still runs.
  EXPECT_FALSE(holder_done.load());
  next_has_it = true;
  holder.join();
}

// Two sessions (each its own mutex name) over one folder meet at its lock
// file: the second waits for the first, reads who holds it, and takes it
// once the first lets go.
TEST(LocksTest, LockFileKeepsOutALauncherOfAnotherSession) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string file = Narrow(temp) + "duviradi-lock-" + std::to_string(GetCurrentProcessId()) + ".lock";
  const std::string id = std::to_string(GetCurrentProcessId());
  CallbackFailures failures;
  Win32Locks locks(failures);
  auto first = locks.Open("Local\\StartDuvirADI.Test.SessionA." + id, file, "first holder\r\n");
  auto second = locks.Open("Local\\StartDuvirADI.Test.SessionB." + id, file, "second\r\n");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->FileFailure(), "");
  ASSERT_TRUE(first->Take(0));
  EXPECT_FALSE(second->Take(0));
  // The bound passed in is the wait's: it returns once it has passed.
  EXPECT_FALSE(second->Take(300));
  EXPECT_EQ(second->Holder(), "first holder\r\n");
  first.reset();
  EXPECT_TRUE(second->Take(INFINITE));
  EXPECT_EQ(second->Holder(), "") << "a launcher is never told it waits for itself";
  second.reset();
  // Whoever held it last is what the file says, and the file stays.
  std::string text(64, '\0');
  DWORD read = 0;
  const UniqueFileHandle reader(CreateFileW(Widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader);
  ReadFile(reader.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  EXPECT_EQ(text.substr(0, read), "second\r\n");
  DeleteFileW(Widen(file).c_str());
}

// A launcher kept out by another session's launcher waits in its own
// session's turn once, however often it looks: when it lets go, the next
// launcher of its session takes the folder at once, not only once the
// first one's IDE has ended.
TEST(LocksTest, LauncherThatWaitedForAnotherSessionGivesUpItsSessionsTurnWhole) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string file = Narrow(temp) + "duviradi-turn-" + std::to_string(GetCurrentProcessId()) + ".lock";
  const std::string id = std::to_string(GetCurrentProcessId());
  const std::string own_session = "Local\\StartDuvirADI.Test.TurnB." + id;
  CallbackFailures failures;
  Win32Locks locks(failures);
  auto other_session = locks.Open("Local\\StartDuvirADI.Test.TurnA." + id, file, "a\r\n");
  auto waiting = locks.Open(own_session, file, "b\r\n");
  ASSERT_TRUE(other_session && waiting);
  ASSERT_TRUE(other_session->Take(0));
  EXPECT_FALSE(waiting->Take(0));
  EXPECT_FALSE(waiting->Take(100));
  other_session.reset();
  ASSERT_TRUE(waiting->Take(INFINITE));
  // The next launcher of the session, already waiting, keeps the mutex in being.
  const UniqueHandle next_waits(OpenMutexW(SYNCHRONIZE, FALSE, Widen(own_session).c_str()));
  ASSERT_TRUE(next_waits);
  waiting.reset();
  std::atomic<bool> next_took = false;
  std::thread next([&] {
    CallbackFailures own_failures;
    Win32Locks own_locks(own_failures);
    auto lock = own_locks.Open(own_session, file, "c\r\n");
    next_took = lock && lock->Take(0);
  });
  next.join();
  EXPECT_TRUE(next_took.load()) << "the session's lock stayed with a launcher that had let go";
  DeleteFileW(Widen(file).c_str());
}

// Where the lock file can't be made (a folder this user may not change, or
// none), the session's lock still keeps this session's launchers apart, and
// the reason is there to be said.
TEST(LocksTest, LockFileThatCannotBeMadeLeavesTheSessionsLock) {
  const std::string name = "Local\\StartDuvirADI.Test.NoFile." + std::to_string(GetCurrentProcessId());
  CallbackFailures failures;
  Win32Locks locks(failures);
  const std::string file = "C:\\no such folder\\app\\duviradi.lock";
  auto first = locks.Open(name, file, "x");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->Take(0));
  // Said once the lock is taken: why the file could not be made.
  EXPECT_EQ(first->FileFailure(), SystemErrorText(ERROR_PATH_NOT_FOUND, file));
  std::atomic<bool> second_took = true;
  std::thread other([&] {
    CallbackFailures own_failures;
    Win32Locks own_locks(own_failures);
    auto second = own_locks.Open(name, "C:\\no such folder\\app\\duviradi.lock", "y");
    second_took = second && second->Take(0);
  });
  other.join();
  EXPECT_FALSE(second_took.load());
}

}  // namespace
}  // namespace duviradi::win32
