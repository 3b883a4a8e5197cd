#pragma once

// The user's primary configuration directory: the IDE keeps its settings
// there, the user-built IDE lives in its "bin" folder and the default debug
// log of the IDE lies in it.

#include <string>

#include "cmdline/DebugOutput.h"
#include "platform/Platform.h"

namespace duviradi {

class PrimaryConfig {
 public:
  // Works out the default: the local application-data folder followed by
  // "corvane", or, when the shell cannot tell that folder, the parent of
  // the launcher's folder followed by "corvane".
  PrimaryConfig(Environment& environment, DebugOutput& debug_output);

  // Never empty. The default has no trailing backslash; a value set later
  // always has one.
  const std::string& GetPrimaryConfigPath() const { return path_; }

  // Expands the new value against the current directory, writes a debug line
  // and stores it with a trailing backslash.
  void SetPrimaryConfigPath(const std::string& new_value);

 private:
  Environment& environment_;
  DebugOutput& debug_output_;
  std::string path_;
};

}  // namespace duviradi
