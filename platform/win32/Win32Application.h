#pragma once

#include "platform/Platform.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

// The application object: a hidden top-level window that owns every dialog
// and the splash window and turns WM_ENTERIDLE into the idle notification.
class Win32Application : public Application {
 public:
  Win32Application();
  ~Win32Application() override;
  Win32Application(const Win32Application&) = delete;
  Win32Application& operator=(const Win32Application&) = delete;

  void SetTitle(const std::string& title) override;
  void Initialize() override;
  void ProcessMessages() override;
  void WaitForMessage(std::uint32_t timeout_ms) override;
  void Terminate() override { terminated_ = true; }
  int ShowDialog(const Dialog& dialog) override;
  std::optional<Picture> DecodePicture(const std::string& extension, const std::string& bytes) override;
  std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption,
                                                    std::function<void()> after_paint) override;

  // The hidden window that owns the dialogs and the splash.
  HWND Window();
  bool Terminated() const { return terminated_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  std::wstring title_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  bool com_initialized_ = false;
  bool terminated_ = false;
};

}  // namespace duviradi::win32
