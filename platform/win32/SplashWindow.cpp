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

SplashWindow::SplashWindow(CallbackFailures& failures, HWND owner, const Picture& picture, const std::string& caption,
                           std::function<void()> after_paint)
    : after_paint_(std::move(after_paint)),
      width_(picture.width),
      height_(picture.height),
      bitmap_(CreatePictureBitmap(picture)) {
  // Made where it will stand, centred: a window manager that places a window
  // where it was made, not where it was moved before being shown, still
  // shows it in the middle.
  CreateWindowOfClass(failures, kWindowClass, {nullptr, LoadCursorW(nullptr, IDC_APPSTARTING)},
                      WS_EX_TOPMOST | WS_EX_TOOLWINDOW, Widen(caption), WS_POPUP, Centred(), owner);
}

SplashWindow::~SplashWindow() { DestroyWindow(); }

SplashWindow::Place SplashWindow::Centred() const {
  return {(GetSystemMetrics(SM_CXSCREEN) - width_) / 2, (GetSystemMetrics(SM_CYSCREEN) - height_) / 2, width_, height_};
}

LRESULT SplashWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers every pixel
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void SplashWindow::Paint() {
  PAINTSTRUCT paint;
  const HDC target = BeginPaint(Window(), &paint);
  const UniqueMemoryDc source(CreateCompatibleDC(target));
  if (source) {
    const HGDIOBJ previous = SelectObject(source.Get(), bitmap_.Get());
    BitBlt(target, 0, 0, width_, height_, source.Get(), 0, 0, SRCCOPY);
    SelectObject(source.Get(), previous);
  }
  if (after_paint_) after_paint_();
  EndPaint(Window(), &paint);
}

void SplashWindow::Show() {
  // Already in front: each call would otherwise cost a round trip to the display.
  if (IsWindowVisible(Window()) && GetForegroundWindow() == Window()) return;
  const Place place = Centred();
  SetWindowPos(Window(), HWND_TOPMOST, place.left, place.top, place.width, place.height, SWP_SHOWWINDOW);
  SetForegroundWindow(Window());
  RethrowKeptFailure();
}

void SplashWindow::RepaintNow() {
  UpdateWindow(Window());  // paints now, through the window procedure
  RethrowKeptFailure();
}

void SplashWindow::Hide() {
  ShowWindow(Window(), SW_HIDE);
  RethrowKeptFailure();
}

bool SplashWindow::IsVisible() const { return IsWindowVisible(Window()) != FALSE; }

}  // namespace duviradi::win32
