#pragma once

// How a copy of the stand-in IDE carries its build id: a marker and the id
// appended after the program's bytes. No marker: the "original" build.

#include <string>

namespace duviradi::testkit {

// Put together at run time so that the program's own data never holds it.
inline std::string BuildMarker() { return std::string("\nDUVIRADI-") + "BUILD:"; }

inline std::string BuildIdOf(const std::string& program_bytes) {
  const auto at = program_bytes.rfind(BuildMarker());
  if (at == std::string::npos) return "original";
  const auto start = at + BuildMarker().size();
  return program_bytes.substr(start, program_bytes.find('\n', start) - start);
}

// The program's bytes marked as another build.
inline std::string WithBuildId(const std::string& program_bytes, const std::string& build) {
  return program_bytes.substr(0, program_bytes.rfind(BuildMarker())) + BuildMarker() + build + "\n";
}

}  // namespace duviradi::testkit
