#pragma once

// A failed Windows call, named: "CreateWindowExW failed: <system text>".

#include <stdexcept>
#include <string>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32Error : public std::runtime_error {
 public:
  Win32Error(const char* call, DWORD code);
  DWORD Code() const { return code_; }

 private:
  DWORD code_;
};

// Throws Win32Error with GetLastError() when `failed`.
void ThrowLastErrorIf(bool failed, const char* call);

}  // namespace duviradi::win32
