#pragma once

// A failed Windows call, named: "CreateWindowExW failed: <system text>".
// Where the user is shown the system's reason alone, the call is still
// named, in Call(), for whoever debugs it.

#include <stdexcept>
#include <string>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32Error : public std::runtime_error {
 public:
  enum class Text { kNamingTheCall, kSystemTextOnly };
  Win32Error(const char* call, DWORD code, Text text = Text::kNamingTheCall);
  DWORD Code() const { return code_; }
  const char* Call() const { return call_; }

 private:
  DWORD code_;
  const char* call_;
};

// Throws Win32Error with GetLastError() when `failed`.
void ThrowLastErrorIf(bool failed, const char* call);

}  // namespace duviradi::win32
