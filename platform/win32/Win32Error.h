#pragma once

// A failed Windows call, named: "CreateWindowExW failed: <system text>";
// or, where the user is better served by the system's reason alone, just that.

#include <stdexcept>
#include <string>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32Error : public std::runtime_error {
 public:
  enum class Text { kNamingTheCall, kSystemTextOnly };
  Win32Error(const char* call, DWORD code, Text text = Text::kNamingTheCall);
};

// Throws Win32Error with GetLastError() when `failed`.
void ThrowLastErrorIf(bool failed, const char* call);

}  // namespace duviradi::win32
