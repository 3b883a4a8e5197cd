#pragma once

#include <string>

namespace duviradi::testkit {

// Build outputs are named by their Linux paths; Wine shows / as drive Z:.
inline std::string WinePath(const std::string& unix_path) {
  std::string path = "Z:" + unix_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace duviradi::testkit
