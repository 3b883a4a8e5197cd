#pragma once

// The launcher's own file, asked of the system once, on first need, and
// shared by everything that needs it (the debug log's variable, the
// configuration folder's fallback, the folder of the installed IDE).

#include <optional>
#include <string>

#include "base/Lazy.h"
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
  struct Reading {
    std::optional<std::string> path;
    std::string failure;
  };
  const Reading& Read();

  Environment& environment_;
  Lazy<Reading> reading_;
};

}  // namespace duviradi
