#include "platform/win32/Win32Error.h"

#include "platform/win32/Text.h"

namespace duviradi::win32 {

Win32Error::Win32Error(const char* call, DWORD code)
    : std::runtime_error(std::string(call) + " failed: " + SystemErrorText(code)) {}

// The system words HRESULTs as it words error codes: an HRESULT_FROM_WIN32
// with that code's text, a COM failure with its own.
Win32Error::Win32Error(const char* call, HRESULT result) : Win32Error(call, static_cast<DWORD>(result)) {}

void ThrowLastErrorIf(bool failed, const char* call) {
  if (failed) throw Win32Error(call, GetLastError());
}

}  // namespace duviradi::win32
