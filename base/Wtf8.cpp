/*
 * Converts between 16-bit Windows text and its 8-bit form, one code point at a time. Both
 * directions go through a 32-bit code, joining or splitting surrogate pairs on the way. Neither
 * reports an error: decoding puts U+FFFD in place of bad input and goes on.
 */
#include "base/Wtf8.h"

#include <cstdint>

namespace duviradi {

std::u16string Utf16FromWtf8(std::string_view wtf8) {
  std::u16string utf16;
  // Enough for any input, as no sequence yields more units than it has bytes.
  utf16.reserve(wtf8.size());
  const auto byte = [&wtf8](std::size_t at) { return static_cast<unsigned char>(wtf8[at]); };
  // Checks the bound before reading, so a sequence cut off at the end fails here.
  const auto continues = [&](std::size_t at) { return at < wtf8.size() && (byte(at) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < wtf8.size();) {
    const unsigned char lead = byte(i);
    // These defaults stand when no branch matches: one U+FFFD for one byte, and decoding resumes
    // at the next. A cut-off E2 82 thus gives two.
    std::uint32_t code = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0 && continues(i + 1)) {
      code = ((lead & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
      length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && continues(i + 1) && continues(i + 2)) {
      // Codes D800 to DFFF are let through on purpose, which is how a lone surrogate returns to
      // its 16-bit unit.
      code = ((lead & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
      length = 3;
      if (code < 0x800) code = 0xFFFD;  // overlong
    } else if (lead >= 0xF0 && lead < 0xF5 && continues(i + 1) && continues(i + 2) && continues(i + 3)) {
      code =
          ((lead & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
      length = 4;
      if (code < 0x10000 || code > 0x10FFFF) code = 0xFFFD;  // overlong or beyond Unicode
    }
    if (code >= 0x10000) {
      // For 1F600 the offset is F600: its upper ten bits, 3D, give D83D and its lower ten, 200,
      // give DE00.
      utf16 += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      utf16 += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      utf16 += static_cast<char16_t>(code);
    }
    i += length;
  }
  return utf16;
}

std::string Wtf8FromUtf16(std::u16string_view utf16) {
  std::string wtf8;
  wtf8.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t code = utf16[i];
    const bool high = code >= 0xD800 && code < 0xDC00;
    if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      // The reverse sum: D83D and DE00 give 10000 + F400 + 200 = 1F600. The low half is then
      // skipped so that it is not encoded again.
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u);
      ++i;
    }
    // A lone surrogate falls through to the three-byte form like any other unit.
    if (code < 0x80) {
      wtf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      wtf8 += static_cast<char>(0xC0 | (code >> 6));
      wtf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      // A lone D800 becomes ED A0 80.
      wtf8 += static_cast<char>(0xE0 | (code >> 12));
      wtf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      wtf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      wtf8 += static_cast<char>(0xF0 | (code >> 18));
      wtf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      wtf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      wtf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return wtf8;
}

}  // namespace duviradi
