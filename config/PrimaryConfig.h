#pragma once

// The user's primary configuration directory: the IDE keeps its settings
// there, the user-built IDE lives in its "bin" folder and the default debug
// log of the IDE lies in it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/DebugLine.h"
#include "base/Lazy.h"
#include "platform/Environment.h"
#include "platform/LauncherPath.h"

namespace duviradi {

class PrimaryConfig {
 public:
  // The default: the local application-data folder followed by "corvane",
  // or, when the shell cannot tell that folder, the parent of the
  // launcher's folder followed by "corvane".
  // `debug_line` writes one debug line (the program hands in its debug output).
  PrimaryConfig(Environment& environment, LauncherPath& launcher, DebugLine debug_line);

  // Never empty. The default has no trailing backslash; a value set later
  // always has one. The default is worked out on the first call: the shell
  // query loads the shell's libraries, which a start should not wait for
  // before its splash is on the screen.
  const std::string& GetPrimaryConfigPath();

  // Expands the new value against the current directory, writes a debug line
  // and stores it with a trailing backslash.
  void SetPrimaryConfigPath(const std::string& new_value);

 private:
  Environment& environment_;
  LauncherPath& launcher_;
  DebugLine debug_line_;
  Lazy<std::string> path_;
};

}  // namespace duviradi
