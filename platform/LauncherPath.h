#pragma once

// The launcher's own file, asked of the system once, on first need, and
// shared by everything that needs it (the debug log's variable, the
// configuration folder's fallback, the folder of the installed IDE).

#include <optional>
#include <string>

#include "platform/Environment.h"

namespace duviradi {

class LauncherPath {
 public:
  explicit LauncherPath(Environment& environment) : environment_(environment) {}
  LauncherPath(const LauncherPath&) = delete;
  LauncherPath& operator=(const LauncherPath&) = delete;

  // Nothing when the system could not tell; Failure() says why.
  const std::optional<std::string>& Path();
  const std::string& Failure();

 private:
  void Read();

  Environment& environment_;
  bool read_ = false;
  std::optional<std::string> path_;
  std::string failure_;
};

}  // namespace duviradi
