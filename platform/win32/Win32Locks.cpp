#include "platform/win32/Win32Locks.h"

#include <algorithm>

#include "platform/win32/MessageWait.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

// The byte locked lies far beyond the text the file holds, so that a waiting
// launcher can read who holds the lock; a lock beyond the end is allowed.
OVERLAPPED LockedByte() {
  OVERLAPPED where{};
  where.OffsetHigh = 1;
  return where;
}

// How often a waiting launcher looks at the lock file again: another
// machine's lock has no handle to wait on, and its wait is told after 5 s.
constexpr DWORD kLockFileLookMs = 100;

class Win32FolderLock : public FolderLock {
 public:
  Win32FolderLock(CallbackFailures& failures, UniqueHandle mutex, UniqueFileHandle file, std::string file_failure,
                  std::string about_me)
      : failures_(failures),
        mutex_(std::move(mutex)),
        file_(std::move(file)),
        file_failure_(std::move(file_failure)),
        about_me_(std::move(about_me)) {}

  ~Win32FolderLock() override {
    if (holds_file_) {
      OVERLAPPED where = LockedByte();
      UnlockFileEx(file_.Get(), 0, 1, 0, &where);
    }
    if (holds_mutex_) ReleaseMutex(mutex_.Get());
  }

  bool Take(std::uint32_t wait_ms) override {
    const DWORD began = GetTickCount();
    const auto left = [&]() -> DWORD {
      if (wait_ms == INFINITE) return INFINITE;
      const DWORD waited = GetTickCount() - began;
      return waited >= wait_ms ? 0 : wait_ms - waited;
    };
    // This session's launchers first, by the mutex, as older launchers do.
    // A holder that died leaves the mutex abandoned: the wait still takes it.
    if (mutex_ && !holds_mutex_) {
      const DWORD result = wait_ms == 0 ? WaitForSingleObject(mutex_.Get(), 0) : WAIT_FAILED;
      holds_mutex_ = wait_ms == 0 ? result == WAIT_OBJECT_0 || result == WAIT_ABANDONED
                                  : WaitProcessingMessages(failures_, mutex_.Get(), wait_ms);
      if (!holds_mutex_) return false;
    }
    while (file_ && !holds_file_) {
      OVERLAPPED where = LockedByte();
      if (LockFileEx(file_.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
        holds_file_ = true;
        WriteAboutMe();
        break;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
        // A file system without byte-range locks: the mutex alone.
        file_failure_ = SystemErrorText(error);
        file_ = UniqueFileHandle();
        break;
      }
      const DWORD remaining = left();
      if (remaining == 0) return false;
      WaitProcessingMessages(failures_, nullptr, std::min(remaining, kLockFileLookMs));
    }
    return true;
  }

  const std::string& FileFailure() const override { return file_failure_; }

  std::string Holder() override {
    if (!file_ || holds_file_) return {};
    char text[1024];
    DWORD read = 0;
    OVERLAPPED start{};
    if (!ReadFile(file_.Get(), text, sizeof text, &read, &start)) return {};
    return std::string(text, read);
  }

 private:
  void WriteAboutMe() {
    OVERLAPPED start{};
    DWORD written = 0;
    if (WriteFile(file_.Get(), about_me_.data(), static_cast<DWORD>(about_me_.size()), &written, &start)) {
      LARGE_INTEGER end{};
      end.QuadPart = written;
      SetFilePointerEx(file_.Get(), end, nullptr, FILE_BEGIN);
      SetEndOfFile(file_.Get());
    }
  }

  CallbackFailures& failures_;
  UniqueHandle mutex_;
  UniqueFileHandle file_;
  std::string file_failure_;
  const std::string about_me_;
  bool holds_mutex_ = false;
  bool holds_file_ = false;
};

}  // namespace

std::unique_ptr<FolderLock> Win32Locks::Open(const std::string& name, const std::string& file,
                                             const std::string& about_me) {
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, Widen(name).c_str()));
  UniqueFileHandle lock_file;
  std::string file_failure;
  if (!file.empty()) {
    // Shared for everything: the file is a meeting point, never taken whole.
    lock_file = UniqueFileHandle(CreateFileW(Widen(file).c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!lock_file) file_failure = SystemErrorText(GetLastError(), file);
  }
  if (!mutex && !lock_file) return nullptr;
  return std::make_unique<Win32FolderLock>(failures_, std::move(mutex), std::move(lock_file), std::move(file_failure),
                                           about_me);
}

}  // namespace duviradi::win32
