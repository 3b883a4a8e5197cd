#include "platform/win32/Win32Error.h"

#include "platform/win32/Text.h"

namespace duviradi::win32 {

Win32Error::Win32Error(const char* call, DWORD code, Text text)
    : std::runtime_error(text == Text::kNamingTheCall ? std::string(call) + " failed: " + SystemErrorText(code)
                                                      : SystemErrorText(code)) {}

void ThrowLastErrorIf(bool failed, const char* call) {
  if (failed) throw Win32Error(call, GetLastError());
}

}  // namespace duviradi::win32
