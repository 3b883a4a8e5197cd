#pragma once

#include <string>
#include <string_view>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// The system's text for an error code, in UTF-8, without the trailing line end.
std::string SystemErrorText(DWORD code);

}  // namespace duviradi::win32
