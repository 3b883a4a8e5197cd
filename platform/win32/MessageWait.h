#pragma once

#include "platform/win32/CallbackFailures.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

// Dispatches every pending window message; false once WM_QUIT was seen.
// Throws what a window procedure kept, as soon as the dispatch that ran it
// has returned.
bool DispatchPendingMessages(CallbackFailures& failures);

// Waits for the handle (or, with none, for the time alone) while the
// thread's windows keep answering: a top-level window that stops taking
// messages blocks every program that broadcasts one. INFINITE waits for as
// long as it takes. True when the handle was signalled.
bool WaitProcessingMessages(CallbackFailures& failures, HANDLE handle, DWORD timeout_ms);

}  // namespace duviradi::win32
