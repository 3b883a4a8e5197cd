#pragma once

// A failed Windows call, named: "CreateWindowExW failed: <system text>".

#include <stdexcept>
#include <string>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32Error : public std::runtime_error {
 public:
  // A call that set the thread's last error `code`.
  Win32Error(const char* call, DWORD code);
  // A COM call that returned `result`.
  Win32Error(const char* call, HRESULT result);
};

// Throws Win32Error with GetLastError() when `failed`.
void ThrowLastErrorIf(bool failed, const char* call);

}  // namespace duviradi::win32
