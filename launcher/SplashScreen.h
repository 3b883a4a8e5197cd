#pragma once

// The splash window as the launcher shows it: made when first shown, gone
// once the IDE has had its time to load, made again before a restart.

#include <memory>

#include "cmdline/DebugOutput.h"
#include "platform/Platform.h"
#include "splash/Splash.h"

namespace duviradi {

class SplashScreen {
 public:
  // `wanted` false ("--no-splash-screen"): shows nothing, ever.
  SplashScreen(Platform& platform, DebugOutput& debug_output, bool wanted)
      : platform_(platform), debug_output_(debug_output), wanted_(wanted) {}

  // Shows the window and paints it before the launcher goes on.
  void Show();
  // The IDE is loading: the window goes.
  void End();

 private:
  Platform& platform_;
  DebugOutput& debug_output_;
  const bool wanted_;
  std::unique_ptr<TSplashForm> form_;
};

}  // namespace duviradi
