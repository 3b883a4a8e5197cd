#pragma once

// The base of our windows: registers the class once, creates the window
// with every failure named and forwards each message to
// Derived::HandleMessage.
//
// The window procedure is a boundary: nothing thrown in a handler unwinds
// into the system's frames; it is kept in CallbackFailures and thrown again
// once the call into the system returns. The handle is ours from
// WM_NCCREATE (so handlers run during creation see it) until WM_NCDESTROY,
// when the window forgets its object. Derived classes call DestroyWindow()
// in their destructor, while their members still exist, because
// WM_DESTROY and WM_NCDESTROY reach their handler.

#include <string>

#include "platform/win32/CallbackFailures.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Error.h"

namespace duviradi::win32 {

template <class Derived>
class BaseWindow {
 public:
  BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  HWND Window() const { return window_; }

 protected:
  ~BaseWindow() {
    // A derived class that forgot to destroy its window: the messages of
    // the destruction must not reach an object that is gone.
    if (window_ != nullptr) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      ::DestroyWindow(std::exchange(window_, nullptr));
    }
  }

  struct ClassStyle {
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
  };
  // Where the window is made; a window manager may keep a window where it
  // was first made rather than where it was moved before being shown.
  struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  void CreateWindowOfClass(CallbackFailures& failures, const wchar_t* class_name, const ClassStyle& style,
                           DWORD ex_style, const std::wstring& title, DWORD window_style, const Place& place,
                           HWND owner) {
    failures_ = &failures;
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
    const HWND created = CreateWindowExW(ex_style, class_name, title.c_str(), window_style, place.left, place.top,
                                         place.width, place.height, owner, nullptr, instance, this);
    const DWORD error = GetLastError();
    failures.RethrowKept();
    if (created == nullptr) throw Win32Error("CreateWindowExW", error);
  }

  // Destroys the window now; its last messages still reach the handler.
  void DestroyWindow() {
    if (window_ != nullptr) ::DestroyWindow(window_);
  }

  // Throws what a handler threw during a call into the system.
  void RethrowKeptFailure() {
    if (failures_ != nullptr) failures_->RethrowKept();
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
      auto* creating = static_cast<BaseWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
      creating->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    LRESULT result = 0;
    try {
      result = static_cast<Derived*>(self)->HandleMessage(window, message, wparam, lparam);
    } catch (...) {
      self->failures_->Keep(std::current_exception());
      result = DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
      // The window is gone after this message: the object no longer owns it.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->window_ = nullptr;
    }
    return result;
  }

  HWND window_ = nullptr;
  CallbackFailures* failures_ = nullptr;
};

}  // namespace duviradi::win32
