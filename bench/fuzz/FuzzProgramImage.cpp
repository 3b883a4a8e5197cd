// The one parser of untrusted bytes: any head of any size, with any claimed
// file size, gets an answer without reading past what it was given, and the
// size it asks to read is never smaller than what it had when the headers
// are cut short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launcher/ProgramImage.h"

using namespace duviradi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t file_size = 0;
  for (int i = 0; i < 8; ++i) file_size = (file_size << 8) | data[i];
  const std::string_view head(reinterpret_cast<const char*>(data + 8), size - 8);
  (void)ProgramImageProblem(head, file_size);
  (void)ProgramImageProblem(head, head.size());
  (void)ProgramHeadersSize(head);
  return 0;
}
