#pragma once

#include "base/IdleHandlers.h"
#include "base/Lazy.h"
#include "platform/WindowSystem.h"
#include "platform/win32/BaseWindow.h"

namespace duviradi::win32 {

// The application object: a hidden top-level window, made on first need,
// that owns every dialog and the splash window and turns WM_ENTERIDLE into
// the idle notification.
class Win32Application : public WindowSystem, public BaseWindow<Win32Application> {
 public:
  Win32Application(IdleHandlers& idle, CallbackFailures& failures);
  ~Win32Application() override;

  void SetTitle(const std::string& title) override;
  void ProcessMessages() override;
  int ScreenDpi() override;
  std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption) override;

  // The hidden owner window.
  HWND OwnerWindow();
  // The same window, carrying the program's icon for the dialogs it owns.
  HWND DialogOwner();
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  IdleHandlers& idle_;
  CallbackFailures& failures_;
  std::wstring title_;
  Lazy<HICON> icon_;
};

}  // namespace duviradi::win32
