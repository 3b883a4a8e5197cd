#include "platform/LauncherPath.h"

#include <exception>

namespace duviradi {

void LauncherPath::Read() {
  if (read_) return;
  read_ = true;
  try {
    path_ = environment_.ModuleFileName();
  } catch (const std::exception& error) {
    failure_ = error.what();
  }
}

const std::optional<std::string>& LauncherPath::Path() {
  Read();
  return path_;
}

const std::string& LauncherPath::Failure() {
  Read();
  return failure_;
}

}  // namespace duviradi
