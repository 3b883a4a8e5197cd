#pragma once

#include <functional>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

// A frameless, top-most popup that shows one picture unscaled, centred on
// the primary screen. Owned by the application's hidden window, so it gets
// no taskbar button.
class SplashWindow : public PictureWindow {
 public:
  SplashWindow(HWND owner, const Picture& picture, const std::string& caption, std::function<void()> after_paint);
  ~SplashWindow() override;
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;

  void Show() override;
  void RepaintNow() override;
  void Hide() override;
  bool IsVisible() const override;

  HWND Window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();

  std::function<void()> after_paint_;
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace duviradi::win32
