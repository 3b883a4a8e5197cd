#pragma once

// The base of our windows: registers the class once, creates the window
// with every failure named, stashes `this` at WM_NCCREATE and forwards each
// message to Derived::HandleMessage. The window goes with the object.

#include <string>

#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Error.h"

namespace duviradi::win32 {

template <class Derived>
class BaseWindow {
 public:
  BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  HWND Window() const { return window_.Get(); }

 protected:
  ~BaseWindow() = default;

  struct ClassStyle {
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
  };

  void CreateWindowOfClass(const wchar_t* class_name, const ClassStyle& style, DWORD ex_style,
                           const std::wstring& title, DWORD window_style, int width, int height, HWND owner) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &BaseWindow::WindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = style.icon;
    window_class.hCursor = style.cursor;
    window_class.lpszClassName = class_name;
    // A second window of the class finds it registered already.
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw Win32Error("RegisterClassExW", GetLastError());
    }
    window_.Reset(CreateWindowExW(ex_style, class_name, title.c_str(), window_style, 0, 0, width, height, owner,
                                  nullptr, instance, this));
    ThrowLastErrorIf(!window_, "CreateWindowExW");
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return static_cast<Derived*>(self)->HandleMessage(window, message, wparam, lparam);
  }

  UniqueWindow window_;
};

}  // namespace duviradi::win32
