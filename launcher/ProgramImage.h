#pragma once

// Whether a file is a whole Windows program: a build that broke half-way
// leaves a truncated or empty file that must not replace a working IDE.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duviradi {

// How much of the file the check reads first: where the headers and the
// section table of every usual program lie.
inline constexpr std::size_t kProgramHeadBytes = 64 * 1024;
// Headers that the file places further on are read there, up to this far.
inline constexpr std::size_t kProgramHeadBytesAtMost = 16 * 1024 * 1024;

// What is wrong with the image, in a few words for the user; nothing when it
// has an MZ header, a PE signature, sections, and every section's data
// inside the file. Completeness only: the machine type is Windows' to judge
// (an ARM64 build is a whole program). `head` is the start of the file.
std::optional<std::string> ProgramImageProblem(std::string_view head, std::uint64_t file_size);

// How many bytes from the start the headers take, as far as `head` shows:
// the PE file header's end once the MZ header says where it is, the section
// table's end once that header is in `head`. 0 without an MZ header.
std::size_t ProgramHeadersSize(std::string_view head);

}  // namespace duviradi
