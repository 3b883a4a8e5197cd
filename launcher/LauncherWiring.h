#pragma once

// The launcher as the program runs it, built from one platform in this one
// place: the program entry and the tests both build it here, and the tests
// change only the platform they hand in.

#include "base/Text.h"
#include "cmdline/DebugOutput.h"
#include "cmdline/LauncherOptions.h"
#include "config/PrimaryConfig.h"
#include "launcher/CorvaneManager.h"
#include "platform/LauncherPath.h"
#include "platform/Platform.h"

namespace duviradi {

class LauncherWiring {
 public:
  // Reads the command line from the platform now and splits it once: the
  // request (ReadRequest) is read from that one list, the debug log's
  // choice included.
  // `standard_output` receives the lines a console would show; the
  // windowed program has none.
  explicit LauncherWiring(Platform& platform, DebugOutput::Sink standard_output = {});
  LauncherWiring(const LauncherWiring&) = delete;
  LauncherWiring& operator=(const LauncherWiring&) = delete;

  // What the command line asks for; "--debug" already starts the log here.
  // From here on the debug lines have their file.
  LauncherRequest ReadRequest();
  // The launcher object for one run of the program.
  TCorvaneManager MakeManager() { return {platform_, launcher_path_, debug_output_, primary_config_}; }
  PrimaryConfig& Config() { return primary_config_; }

 private:
  Platform& platform_;
  const StringList arguments_;
  // Asked of the system once, on first need, by the debug log, the
  // configuration folder and the loop.
  LauncherPath launcher_path_;
  DebugOutput debug_output_;
  PrimaryConfig primary_config_;
};

// The whole program on one platform: the application's title and start, one
// run of the launcher, and a failure shown at this one boundary. Returns the
// exit status.
int RunLauncherProgram(Platform& platform);

}  // namespace duviradi
