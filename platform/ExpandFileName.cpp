/*
 * Expands names through ExpandPath, reading the current directory on every call, another drive's
 * only when called back.
 */
#include "platform/ExpandFileName.h"

#include "base/WindowsPath.h"

namespace duviradi {

std::string ExpandFileName(Environment& environment, const std::string& path) {
  return ExpandPath(path, environment.CurrentDirectory(),
                    [&environment](char drive) { return environment.DriveCurrentDirectory(drive); });
}

}  // namespace duviradi
