#include "platform/win32/MessageWait.h"

namespace duviradi::win32 {

bool DispatchPendingMessages(CallbackFailures& failures) {
  bool quit = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    failures.RethrowKept();
  }
  return !quit;
}

bool WaitProcessingMessages(CallbackFailures& failures, HANDLE handle, DWORD timeout_ms) {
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
    // call but were only looked at, not removed.
    const DWORD result =
        MsgWaitForMultipleObjectsEx(count, count != 0 ? &handle : nullptr, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result == WAIT_OBJECT_0 && count != 0) return true;
    if (result == WAIT_OBJECT_0 + count) {
      DispatchPendingMessages(failures);
      continue;
    }
    if (result == WAIT_TIMEOUT) return false;
    // WAIT_FAILED or an abandoned handle: nothing more to wait for.
    return result == WAIT_ABANDONED_0;
  }
}

}  // namespace duviradi::win32
