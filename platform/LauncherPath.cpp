/*
 * Keeps one reading, path or failure text, that serves both getters.
 */
#include "platform/LauncherPath.h"

#include <exception>

namespace duviradi {

const LauncherPath::Reading& LauncherPath::Read() {
  return reading_.Get([this] {
    Reading reading;
    try {
      reading.path = environment_.ModuleFileName();
    } catch (const std::exception& error) {
      // Caught inside the lambda, a failure becomes a reading too, with the path left empty.
      reading.failure = error.what();
    }
    return reading;
  });
}

const std::optional<std::string>& LauncherPath::Path() { return Read().path; }

const std::string& LauncherPath::Failure() { return Read().failure; }

}  // namespace duviradi
