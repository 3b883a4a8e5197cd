#include "platform/win32/Win32Application.h"

#include <commctrl.h>
#include <objbase.h>

#include "platform/win32/PictureDecoder.h"
#include "platform/win32/SplashWindow.h"
#include "platform/win32/Text.h"

namespace duviradi::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"StartDuvirADI.Application";

std::wstring StandardCaption(DialogKind kind) {
  switch (kind) {
    case DialogKind::kError:
      return L"Error";
    case DialogKind::kInformation:
      return L"Information";
    case DialogKind::kConfirmation:
      return L"Confirmation";
  }
  return L"";
}

std::wstring StandardButtonCaption(int modal_result) {
  switch (modal_result) {
    case kMrOk:
      return L"OK";
    case kMrCancel:
      return L"Cancel";
    case kMrAbort:
      return L"&Abort";
    case kMrYes:
      return L"&Yes";
    case kMrNo:
      return L"&No";
  }
  return L"?";
}

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// comctl32 is loaded on the first dialog only: most starts show none. The
// manifest makes this the version-6 library, which has the task dialog.
TaskDialogIndirectFunction TaskDialogIndirectEntry() {
  static const auto entry = reinterpret_cast<TaskDialogIndirectFunction>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"comctl32.dll"), "TaskDialogIndirect")));
  return entry;
}

}  // namespace

Win32Application::Win32Application() = default;

Win32Application::~Win32Application() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (com_initialized_) CoUninitialize();
}

HWND Win32Application::Window() {
  // Made on first need: the first window of a process connects it to the
  // display, which a start with "--nsc" and no dialog never has to pay for.
  if (window_ != nullptr) return window_;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &Win32Application::WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = icon_;
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);
  // Never shown: it owns the dialogs and the splash window so that they
  // share one task and tell it when a dialog waits for input.
  window_ = CreateWindowExW(0, kWindowClass, title_.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0,
                            nullptr, nullptr, instance, this);
  if (icon_ != nullptr) {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  return window_;
}

LRESULT CALLBACK Win32Application::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_ENTERIDLE && self != nullptr) {
    self->NotifyIdle();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Application::SetTitle(const std::string& title) {
  title_ = Widen(title);
  if (window_ != nullptr) SetWindowTextW(window_, title_.c_str());
}

void Win32Application::Initialize() { icon_ = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"); }

void Win32Application::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32Application::WaitForMessage(std::uint32_t timeout_ms) {
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

int Win32Application::ShowDialog(const Dialog& dialog) {
  std::vector<std::wstring> captions;
  for (const DialogButton& button : dialog.buttons) {
    captions.push_back(button.caption.empty() ? StandardButtonCaption(button.modal_result) : Widen(button.caption));
  }
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
    buttons.push_back({dialog.buttons[i].modal_result, captions[i].c_str()});
  }
  const std::wstring caption = dialog.caption.empty() ? StandardCaption(dialog.kind) : Widen(dialog.caption);
  const std::wstring text = Widen(dialog.text);

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = Window();
  config.hInstance = GetModuleHandleW(nullptr);
  // Escape and the close box answer Cancel, which is neither Yes nor No.
  // Centred on the screen: the owner is a hidden window without a place of its own.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = caption.c_str();
  config.pszContent = text.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = buttons.empty() ? 0 : buttons.front().nButtonID;
  switch (dialog.kind) {
    case DialogKind::kError:
      config.pszMainIcon = TD_ERROR_ICON;
      break;
    case DialogKind::kInformation:
      config.pszMainIcon = TD_INFORMATION_ICON;
      break;
    case DialogKind::kConfirmation:
      config.dwFlags |= TDF_USE_HICON_MAIN;
      config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
      break;
  }
  int pressed = kMrCancel;
  const TaskDialogIndirectFunction task_dialog = TaskDialogIndirectEntry();
  if (task_dialog == nullptr || FAILED(task_dialog(&config, &pressed, nullptr, nullptr))) {
    // Without the task dialog, still tell the user; the answer counts as Cancel.
    MessageBoxW(Window(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    return kMrCancel;
  }
  return pressed;
}

std::optional<Picture> Win32Application::DecodePicture(const std::string& extension, const std::string& bytes) {
  if (extension != "PNG") return std::nullopt;
  // COM only when there is a picture to decode: "--nsc" starts without it.
  if (!com_initialized_) com_initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  return DecodePng(bytes);
}

std::unique_ptr<PictureWindow> Win32Application::CreateSplashWindow(const Picture& picture,
                                                                    const std::string& caption,
                                                                    std::function<void()> after_paint) {
  return std::make_unique<SplashWindow>(Window(), picture, caption, std::move(after_paint));
}

}  // namespace duviradi::win32
