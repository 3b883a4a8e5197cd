#pragma once

#include <string>
#include <string_view>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

// UTF-16 <-> WTF-8 (base/Wtf8.h) for Windows' wide strings.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// The system's text for an error code, in UTF-8, without the trailing line
// end; `insert` (a file's path) fills the "%1" that some texts hold, and no
// other insert is left standing.
std::string SystemErrorText(DWORD code, std::string_view insert = {});

}  // namespace duviradi::win32
