#pragma once

#include <string>

#include "platform/WindowSystem.h"
#include "platform/win32/BaseWindow.h"

namespace duviradi::win32 {

// A frameless, top-most popup that shows one picture unscaled, centred on
// the primary screen; a layered window, given its picture as it shows.
// Owned by the application's hidden window, so it gets no taskbar button.
// Throws Win32Error when a window or bitmap can't be made.
class SplashWindow : public PictureWindow, public BaseWindow<SplashWindow> {
 public:
  SplashWindow(CallbackFailures& failures, HWND owner, const Picture& picture, const std::string& caption);
  ~SplashWindow() override;

  void Show() override;
  void RepaintNow() override;
  void Hide() override;

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  // Gives the layered window its picture where it stands; the system's
  // error code, or ERROR_SUCCESS.
  DWORD PutPicture();
  // The primary screen's middle, at the picture's size.
  Place Centred() const;

  int width_;
  int height_;
  UniqueBitmap bitmap_;
};

// The splash is a courtesy: when the system can't show it, the IDE starts
// without it and the reason goes to the debugger's output. (One it can't
// make is the caller's to say: CreateSplashWindow throws.)
void SayNoSplash(const Win32Error& error);

}  // namespace duviradi::win32
