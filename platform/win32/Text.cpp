/*
 * Converts strings by copying between wchar_t and char16_t around the shared codec, and turns
 * system error codes into text.
 */
#include "platform/win32/Text.h"

#include "base/Text.h"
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
  // No inserts are passed, so they are ignored here: a "%1" comes back as it stands, for
  // FillSystemMessage.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Copied before the system's buffer is freed; a failed lookup leaves it null and gives an empty
  // message.
  const std::string message = Narrow(buffer == nullptr ? std::wstring_view{} : std::wstring_view(buffer, length));
  LocalFree(buffer);
  std::string text = FillSystemMessage(message, insert);
  // A code without a text, say 99999, gives "System error 99999".
  return text.empty() ? "System error " + std::to_string(code) : text;
}

}  // namespace duviradi::win32
