#pragma once

// Windows text is UTF-16 that need not be well formed: a file name may hold
// a lone surrogate. Inside, text is WTF-8 (UTF-8 that also encodes lone
// surrogates, as three bytes), so that every name comes back unchanged.

#include <string>
#include <string_view>

namespace duviradi {

// Lossless for every sequence of 16-bit units, lone surrogates included.
std::string Wtf8FromUtf16(std::u16string_view utf16);
// The inverse; ill-formed 8-bit input (a stray continuation byte, an
// overlong or out-of-range sequence, a cut-off one) becomes U+FFFD.
std::u16string Utf16FromWtf8(std::string_view wtf8);

}  // namespace duviradi
