#include "platform/win32/Text.h"

#include <cstdint>

namespace duviradi::win32 {

// Windows text is UTF-16 that need not be well formed: a file name may hold
// a lone surrogate. Inside, text is WTF-8 (UTF-8 that also encodes lone
// surrogates, as three bytes), so that every name comes back unchanged.
std::wstring Widen(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  const auto byte = [&utf8](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
  const auto continues = [&](std::size_t at) { return at < utf8.size() && (byte(at) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = byte(i);
    std::uint32_t code = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0 && continues(i + 1)) {
      code = ((lead & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
      length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && continues(i + 1) && continues(i + 2)) {
      code = ((lead & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
      length = 3;
      if (code < 0x800) code = 0xFFFD;  // overlong
    } else if (lead >= 0xF0 && lead < 0xF5 && continues(i + 1) && continues(i + 2) && continues(i + 3)) {
      code =
          ((lead & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
      length = 4;
      if (code < 0x10000 || code > 0x10FFFF) code = 0xFFFD;
    }
    if (code >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
    i += length;
  }
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    std::uint32_t code = static_cast<std::uint16_t>(wide[i]);
    const bool high = code >= 0xD800 && code < 0xDC00;
    if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint16_t>(wide[i + 1]) - 0xDC00);
      ++i;
    }
    // A lone surrogate falls through to the three-byte form like any other unit.
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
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
