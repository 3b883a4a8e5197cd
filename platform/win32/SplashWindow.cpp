#include "platform/win32/SplashWindow.h"

#include <cstring>

#include "platform/win32/Text.h"

namespace duviradi::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"StartDuvirADI.Splash";

UniqueBitmap CreatePictureBitmap(const Picture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down rows, as decoded
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ThrowLastErrorIf(!bitmap, "CreateDIBSection");
  std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
  return bitmap;
}

}  // namespace

SplashWindow::SplashWindow(CallbackFailures& failures, HWND owner, const Picture& picture, const std::string& caption)
    : width_(picture.width), height_(picture.height), bitmap_(CreatePictureBitmap(picture)) {
  // Made where it will stand, centred: a window manager that places a window
  // where it was made, not where it was moved before being shown, still
  // shows it in the middle. Layered, so that the system shows it only with
  // its picture, given as it is shown: the first frame showing the window
  // shows the picture (a window painted in WM_PAINT stands blank until its
  // thread next handles messages, a long moment on a slow machine).
  CreateWindowOfClass(failures, kWindowClass, {nullptr, LoadCursorW(nullptr, IDC_APPSTARTING)},
                      WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED, Widen(caption), WS_POPUP, Centred(), owner);
}

SplashWindow::~SplashWindow() { DestroyWindow(); }

SplashWindow::Place SplashWindow::Centred() const {
  return {(GetSystemMetrics(SM_CXSCREEN) - width_) / 2, (GetSystemMetrics(SM_CYSCREEN) - height_) / 2, width_, height_};
}

LRESULT SplashWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The system draws the picture given to the layered window itself: no
  // WM_PAINT comes.
  return DefWindowProcW(window, message, wparam, lparam);
}

DWORD SplashWindow::PutPicture() {
  const Place place = Centred();
  const UniqueMemoryDc source(CreateCompatibleDC(nullptr));
  if (!source) return GetLastError();
  const HGDIOBJ previous = SelectObject(source.Get(), bitmap_.Get());
  POINT position{place.left, place.top};
  SIZE size{place.width, place.height};
  POINT origin{0, 0};
  // Opaque: the picture's own pixels, as a plain copy would show them.
  const BOOL put =
      UpdateLayeredWindow(Window(), nullptr, &position, &size, source.Get(), &origin, 0, nullptr, ULW_OPAQUE);
  const DWORD error = put != FALSE ? ERROR_SUCCESS : GetLastError();
  SelectObject(source.Get(), previous);
  return error;
}

void SplashWindow::Show() {
  // Already in front: each call would otherwise cost a round trip to the display.
  if (IsWindowVisible(Window()) && GetForegroundWindow() == Window()) return;
  const bool appearing = !IsWindowVisible(Window());
  const Place place = Centred();
  // Shown first and brought to the front after it has its picture: a
  // window manager maps a window that asks to be active on its own time,
  // after the picture was drawn into a window not yet on the screen (Wine).
  SetWindowPos(Window(), HWND_TOPMOST, place.left, place.top, place.width, place.height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (appearing) {
    // A layered window stays off the screen until it has its picture, and
    // the picture comes with it: the window appears here, whole.
    if (const DWORD error = PutPicture(); error != ERROR_SUCCESS) {
      ShowWindow(Window(), SW_HIDE);
      SayNoSplash(Win32Error("UpdateLayeredWindow", error));
      RethrowKeptFailure();
      return;
    }
  }
  SetForegroundWindow(Window());
  RethrowKeptFailure();
}

// The system draws a layered window from the picture it was given: there is
// nothing to paint now.
void SplashWindow::RepaintNow() { RethrowKeptFailure(); }

void SplashWindow::Hide() {
  ShowWindow(Window(), SW_HIDE);
  RethrowKeptFailure();
}

void SayNoSplash(const Win32Error& error) {
  OutputDebugStringW(Widen(std::string("Start DuvirADI: no splash: ") + error.what()).c_str());
}

}  // namespace duviradi::win32
