#include "platform/win32/MessageWait.h"

#include <optional>

namespace duviradi::win32 {
namespace {

// Whoever asked the thread to quit is answered by the loop that owns the
// thread, not by a wait that happened to meet the request: it is posted
// again when the wait is over, however the wait ends.
class QuitRequest {
 public:
  QuitRequest() = default;
  QuitRequest(const QuitRequest&) = delete;
  QuitRequest& operator=(const QuitRequest&) = delete;
  ~QuitRequest() {
    if (code_) PostQuitMessage(*code_);
  }
  void Keep(WPARAM code) { code_ = static_cast<int>(code); }
  bool Seen() const { return code_.has_value(); }

 private:
  std::optional<int> code_;
};

void Dispatch(CallbackFailures& failures, QuitRequest& quit) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit.Keep(message.wParam);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    failures.RethrowKept();
  }
}

}  // namespace

bool DispatchPendingMessages(CallbackFailures& failures) {
  QuitRequest quit;
  Dispatch(failures, quit);
  return !quit.Seen();
}

bool WaitProcessingMessages(CallbackFailures& failures, HANDLE handle, DWORD timeout_ms) {
  QuitRequest quit;
  const DWORD start = GetTickCount();
  const DWORD count = handle != nullptr ? 1 : 0;
  for (;;) {
    DWORD remaining = INFINITE;
    if (timeout_ms != INFINITE) {
      const DWORD elapsed = GetTickCount() - start;  // unsigned: right across the wrap
      if (elapsed >= timeout_ms) return false;
      remaining = timeout_ms - elapsed;
    }
    // MWMO_INPUTAVAILABLE: also wake for messages that arrived before the
    // call but were only looked at, not removed. Once the thread was asked
    // to quit, messages no longer wake the wait (the request stays queued
    // for its owner): the time or the handle alone ends it.
    const DWORD wake_for = quit.Seen() ? 0 : QS_ALLINPUT;
    const DWORD result =
        MsgWaitForMultipleObjectsEx(count, count != 0 ? &handle : nullptr, remaining, wake_for, MWMO_INPUTAVAILABLE);
    if (result == WAIT_OBJECT_0 && count != 0) return true;
    if (result == WAIT_OBJECT_0 + count) {
      Dispatch(failures, quit);
      continue;
    }
    if (result == WAIT_TIMEOUT) return false;
    // WAIT_FAILED or an abandoned handle: nothing more to wait for.
    return result == WAIT_ABANDONED_0;
  }
}

}  // namespace duviradi::win32
