#include "platform/win32/Text.h"

namespace duviradi::win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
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
  const auto is_digit = [&narrow](std::size_t at) { return at < narrow.size() && narrow[at] >= '0' && narrow[at] <= '9'; };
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
