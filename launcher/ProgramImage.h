#pragma once

// Whether a file is a whole Windows program: a build that broke half-way
// leaves a truncated or empty file that must not replace a working IDE.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duviradi {

// How much of the file the check reads: the headers and the section table.
inline constexpr std::size_t kProgramHeadBytes = 64 * 1024;

// What is wrong with the image, in a few words for the user; nothing when it
// has an MZ header, a PE signature, an x86 or x64 machine type and every
// section's data inside the file. `head` is the start of the file.
std::optional<std::string> ProgramImageProblem(std::string_view head, std::uint64_t file_size);

}  // namespace duviradi
