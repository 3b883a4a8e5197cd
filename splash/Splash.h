#pragma once

// The borderless, top-most picture window that stands while the IDE starts.

#include <memory>

#include "base/DebugLine.h"
#include "base/IdleHandlers.h"
#include "platform/Pictures.h"
#include "platform/WindowSystem.h"

namespace duviradi {

class TSplashForm {
 public:
  // `wanted` false ("--no-splash-screen"): shows nothing, ever. The window
  // is made when first shown, goes with End and is made again by the next
  // Show (a restart). The splash is a courtesy: a window the system can't
  // make, or a picture it can't decode, leaves it out with the debug line
  // "No splash: ...", and the IDE starts all the same.
  TSplashForm(WindowSystem& windows, Pictures& pictures, IdleHandlers& idle, DebugLine debug_line, bool wanted = true);
  ~TSplashForm();
  TSplashForm(const TSplashForm&) = delete;
  TSplashForm& operator=(const TSplashForm&) = delete;

  // Hides the window while a modal dialog waits, so it never covers one.
  void ApplicationOnIdle();

  // Shows the window, in front of earlier idle handlers, and paints it
  // before the launcher goes on.
  void Show();
  // The IDE is loading: the window goes.
  void End();

 private:
  WindowSystem& windows_;
  Pictures& pictures_;
  IdleHandlers& idle_;
  DebugLine debug_line_;
  const bool wanted_;
  std::unique_ptr<PictureWindow> window_;
};

// Registers the splash picture "splash_logo" in the in-program resources.
// The program entry calls it first thing (a static initialiser inside a
// library would exist only if the linker happened to keep its object).
void RegisterSplashResources();

// The splash has the same physical size at every scale: 450x300 at 96 DPI,
// growing with the DPI of the monitor it appears on (675x450 at 144, 900x600
// at 192), made from the 900x600 master where no drawn size fits.
inline constexpr int kSplashBaseDpi = 96;
Picture SplashPicture(WindowSystem& windows, Pictures& pictures);

// The splash's window caption is the IDE's product name, not the launcher's
// title: task switchers show it while the IDE loads, and the user looks for
// the IDE by that name.
inline constexpr const char* kSplashCaption = "Ferra IDE";

}  // namespace duviradi
