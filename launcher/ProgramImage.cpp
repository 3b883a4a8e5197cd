/*
 * Checks from the first bytes of a file that its PE headers are complete and that its sections'
 * data fits the file size. Both functions follow the offset at 0x3C to the PE header and find the
 * section table behind the optional header. One returns the first problem it meets, the other how
 * long a head must be to hold those headers.
 */
#include "launcher/ProgramImage.h"

namespace duviradi {
namespace {

constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kFileHeaderEnd = 24;  // signature and file header

// Goes from the highest byte down, so the bytes 34 12 give 0x1234. The caller must have checked
// that at + width lies within bytes.
std::uint32_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
  return value;
}

}  // namespace

std::optional<std::string> ProgramImageProblem(std::string_view head, std::uint64_t file_size) {
  if (file_size == 0) return "the file is empty";
  if (head.size() < 64 || head.substr(0, 2) != "MZ") return "no MZ header";
  const std::size_t pe = ReadLittleEndian(head, 0x3C, 4);
  // The PE header: signature, machine, section count, ..., optional header size.
  if (pe > head.size() || head.size() - pe < 24 || head.substr(pe, 4) != std::string_view("PE\0\0", 4)) {
    return "no PE signature";
  }
  const std::size_t sections = ReadLittleEndian(head, pe + 6, 2);
  const std::size_t table = pe + 24 + ReadLittleEndian(head, pe + 20, 2);
  if (sections == 0) return "no sections";
  if (table > head.size() || (head.size() - table) / kSectionHeaderSize < sections) return "truncated headers";
  for (std::size_t i = 0; i < sections; ++i) {
    const std::size_t entry = table + i * kSectionHeaderSize;
    const std::uint64_t raw_size = ReadLittleEndian(head, entry + 16, 4);
    const std::uint64_t raw_offset = ReadLittleEndian(head, entry + 20, 4);
    // The fields are widened to 64 bits, so their sum can't wrap. A section without data in the
    // file may carry any offset.
    if (raw_size != 0 && raw_offset + raw_size > file_size) return "truncated: a section ends past the end of the file";
  }
  return std::nullopt;
}

std::size_t ProgramHeadersSize(std::string_view head) {
  if (head.size() < 64 || head.substr(0, 2) != "MZ") return 0;
  const std::size_t pe = ReadLittleEndian(head, 0x3C, 4);
  // A 64-byte head that puts the PE header at 128 gives 152.
  if (head.size() < pe + kFileHeaderEnd) return pe + kFileHeaderEnd;
  const std::size_t sections = ReadLittleEndian(head, pe + 6, 2);
  return pe + kFileHeaderEnd + ReadLittleEndian(head, pe + 20, 2) + sections * kSectionHeaderSize;
}

}  // namespace duviradi
