#include "platform/win32/Win32Application.h"

#include "platform/win32/MessageWait.h"
#include "platform/win32/SplashWindow.h"
#include "platform/win32/Text.h"

namespace duviradi::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"StartDuvirADI.Application";

}  // namespace

Win32Application::Win32Application(IdleHandlers& idle, CallbackFailures& failures) : idle_(idle), failures_(failures) {}

Win32Application::~Win32Application() { DestroyWindow(); }

HWND Win32Application::OwnerWindow() {
  // Made on first need: the first window of a process connects it to the
  // display, which a start with "--nsc" and no dialog never has to pay for.
  if (Window() != nullptr) return Window();
  // Never shown: it owns the dialogs and the splash window so that they
  // share one task and tell it when a dialog waits for input.
  CreateWindowOfClass(failures_, kWindowClass, {}, 0, title_, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, {}, nullptr);
  return Window();
}

HWND Win32Application::DialogOwner() {
  const HWND owner = OwnerWindow();
  // Only a dialog shows the owner's icon (in the task bar and the task
  // switcher), so the icon waits for the first one: loading and setting it
  // before the splash delayed the splash by some 20 ms under Wine.
  if (icon_.Made()) return owner;
  const HICON icon = icon_.Get([] { return LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"); });
  if (icon != nullptr) {
    SendMessageW(owner, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(owner, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    RethrowKeptFailure();
  }
  return owner;
}

LRESULT Win32Application::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ENTERIDLE) {
    idle_.Notify();
    return 0;
  }
  // Messages are dispatched while the IDE runs; a close request from another
  // program must not take away the owner of the dialogs still to come.
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Application::SetTitle(const std::string& title) {
  title_ = Widen(title);
  if (Window() != nullptr) SetWindowTextW(Window(), title_.c_str());
}

void Win32Application::ProcessMessages() { DispatchPendingMessages(failures_); }

int Win32Application::ScreenDpi() {
  // The splash is centred on the primary monitor; for a per-monitor aware
  // program the screen's device context reports that monitor's DPI.
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

std::unique_ptr<PictureWindow> Win32Application::CreateSplashWindow(const Picture& picture,
                                                                    const std::string& caption) {
  return std::make_unique<SplashWindow>(failures_, OwnerWindow(), picture, caption);
}

}  // namespace duviradi::win32
