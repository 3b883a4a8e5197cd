// Expanding an expanded path gives itself, and the result never holds a
// "." or ".." segment after its root (a network root names a server and a
// share, which are names, not segments). The first line of the input is the current
// directory (made absolute), the rest the path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/WindowsPath.h"

using namespace duviradi;

namespace {

bool HasDotSegment(const std::string& path) {
  std::size_t start = 2;  // past the drive, "C:"
  if (path.rfind("\\\\", 0) == 0) {
    const auto server_end = path.find('\\', 2);
    start = server_end == std::string::npos ? path.size() + 1 : path.find('\\', server_end + 1);
    if (start == std::string::npos) return false;
  }
  while (start <= path.size()) {
    auto end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string current = ExpandPath(newline == std::string::npos ? "" : input.substr(0, newline), "C:\\work",
                                         [](char drive) { return std::string(1, drive) + ":\\"; });
  const std::string path = newline == std::string::npos ? input : input.substr(newline + 1);
  const auto drive_directory = [](char drive) { return std::string(1, drive) + ":\\d"; };
  const std::string expanded = ExpandPath(path, current, drive_directory);
  if (ExpandPath(expanded, current, drive_directory) != expanded) std::abort();
  if (HasDotSegment(expanded)) std::abort();
  if (expanded.find('/') != std::string::npos) std::abort();
  return 0;
}
