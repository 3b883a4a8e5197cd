#include "platform/win32/Text.h"

#include "base/Wtf8.h"

namespace duviradi::win32 {

// wchar_t is Windows' 16-bit unit; the codec itself is platform-free.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Widen(std::string_view utf8) {
  const std::u16string utf16 = Utf16FromWtf8(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(std::wstring_view wide) {
  const std::u16string utf16(wide.begin(), wide.end());
  return Wtf8FromUtf16(utf16);
}

std::string SystemErrorText(DWORD code, std::string_view insert) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer == nullptr ? L"" : std::wstring_view(buffer, length));
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "System error " + std::to_string(code);
  std::string narrow = Narrow(text);
  // Inserts are "%1" to "%99"; the path fills the first, the others go.
  const auto is_digit = [&narrow](std::size_t at) {
    return at < narrow.size() && narrow[at] >= '0' && narrow[at] <= '9';
  };
  std::string filled;
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    if (narrow[i] != '%' || !is_digit(i + 1) || narrow[i + 1] == '0') {
      filled += narrow[i];
      continue;
    }
    std::size_t end = i + 1;
    while (is_digit(end)) ++end;
    if (narrow.compare(i + 1, end - i - 1, "1") == 0) filled += insert;
    i = end - 1;
  }
  return filled;
}

}  // namespace duviradi::win32
