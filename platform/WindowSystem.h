#pragma once

// The GUI application without an event loop: its title and icon, message
// processing at the points the launcher chooses, and the splash window.

#include <memory>
#include <string>

#include "platform/Picture.h"

namespace duviradi {

class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  virtual void Show() = 0;
  virtual void RepaintNow() = 0;
  virtual void Hide() = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual void SetTitle(const std::string& title) = 0;
  // Processes every pending window message without waiting for new ones.
  virtual void ProcessMessages() = 0;
  // Dots per inch of the monitor the splash appears on (96 at 100 %).
  virtual int ScreenDpi() = 0;
  // Throws when the system can't make the window.
  virtual std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption) = 0;
};

}  // namespace duviradi
