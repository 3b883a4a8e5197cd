#include "platform/win32/SplashWindow.h"

#include <cstring>

#include "platform/win32/Text.h"

namespace duviradi::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"StartDuvirADI.Splash";

HBITMAP CreatePictureBitmap(const Picture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down rows, as decoded
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
  return bitmap;
}

}  // namespace

SplashWindow::SplashWindow(HWND owner, const Picture& picture, const std::string& caption,
                           std::function<void()> after_paint)
    : after_paint_(std::move(after_paint)),
      width_(picture.width), height_(picture.height), bitmap_(CreatePictureBitmap(picture)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &SplashWindow::WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);  // fails harmlessly when already registered
  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, Widen(caption).c_str(), WS_POPUP, 0, 0,
                            width_, height_, owner, nullptr, instance, this);
}

SplashWindow::~SplashWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

LRESULT CALLBACK SplashWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<SplashWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (self != nullptr) {
        self->Paint();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the picture covers every pixel
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void SplashWindow::Paint() {
  PAINTSTRUCT paint;
  const HDC target = BeginPaint(window_, &paint);
  const HDC source = CreateCompatibleDC(target);
  const HGDIOBJ previous = SelectObject(source, bitmap_);
  BitBlt(target, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
  if (after_paint_) after_paint_();
  EndPaint(window_, &paint);
}

void SplashWindow::Show() {
  // Already in front: each call would otherwise cost a round trip to the display.
  if (IsWindowVisible(window_) && GetForegroundWindow() == window_) return;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width_) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height_) / 2;
  SetWindowPos(window_, HWND_TOPMOST, left, top, width_, height_, SWP_SHOWWINDOW);
  SetForegroundWindow(window_);
}

void SplashWindow::RepaintNow() { UpdateWindow(window_); }

void SplashWindow::Hide() { ShowWindow(window_, SW_HIDE); }

bool SplashWindow::IsVisible() const { return IsWindowVisible(window_) != FALSE; }

}  // namespace duviradi::win32
