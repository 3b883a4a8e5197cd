#pragma once

// An environment variable of this process, as the tests and the programs
// they start read their settings.

#include <string>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::testkit {

// Its value; "" when it is not set (or longer than a path).
inline std::wstring EnvironmentVariable(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

}  // namespace duviradi::testkit
