// UTF-16 -> WTF-8 -> UTF-16 is the identity for every sequence of 16-bit
// units, and decoding any bytes never fails and yields text that survives
// the same round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Wtf8.h"

using namespace duviradi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  if (Utf16FromWtf8(Wtf8FromUtf16(units)) != units) std::abort();
  const std::u16string decoded = Utf16FromWtf8(std::string(reinterpret_cast<const char*>(data), size));
  if (Utf16FromWtf8(Wtf8FromUtf16(decoded)) != decoded) std::abort();
  return 0;
}
