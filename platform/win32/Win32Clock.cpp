/*
 * Reads the system's millisecond tick count, and pauses by waiting without a handle, for time
 * alone.
 */
#include "platform/win32/Win32Clock.h"

#include "platform/win32/MessageWait.h"

namespace duviradi::win32 {

std::uint32_t Win32Clock::TickCount() { return GetTickCount(); }

void Win32Clock::Pause(std::uint32_t milliseconds) { WaitProcessingMessages(failures_, nullptr, milliseconds); }

}  // namespace duviradi::win32
