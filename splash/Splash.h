#pragma once

// The borderless, top-most picture window that stands while the IDE starts.

#include <memory>

#include "base/IdleHandlers.h"
#include "platform/Pictures.h"
#include "platform/WindowSystem.h"

namespace duviradi {

class TSplashForm {
 public:
  // Loads "splash_logo" from the in-program resources and registers the
  // idle handler in front of earlier ones. The window starts hidden.
  TSplashForm(WindowSystem& windows, Pictures& pictures, IdleHandlers& idle);
  ~TSplashForm();
  TSplashForm(const TSplashForm&) = delete;
  TSplashForm& operator=(const TSplashForm&) = delete;

  // Hides the window while a modal dialog waits, so it never covers one.
  void ApplicationOnIdle();

  void Show();
  void RepaintNow();
  void Hide();
  bool IsVisible() const;

 private:
  IdleHandlers& idle_;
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
