#include "platform/win32/Win32Application.h"

#include <commctrl.h>

#include "platform/win32/MessageWait.h"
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

std::wstring StandardButtonCaption(ModalResult modal_result) {
  switch (modal_result) {
    case ModalResult::kOk:
      return L"OK";
    case ModalResult::kCancel:
      return L"Cancel";
    case ModalResult::kAbort:
      return L"&Abort";
    case ModalResult::kYes:
      return L"&Yes";
    case ModalResult::kNo:
      return L"&No";
  }
  return L"?";
}

// Marks the first occurrence of `key` (in either case) as the caption's
// access key; the caption's text stays as it is.
std::wstring WithAccessKey(std::wstring caption, char key) {
  if (key == 0) return caption;
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  const wchar_t wanted = fold(static_cast<wchar_t>(static_cast<unsigned char>(key)));
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (fold(caption[i]) == wanted) {
      caption.insert(i, 1, L'&');
      break;
    }
  }
  return caption;
}

// The dialog's answer is the pressed button's id: the two sets of values
// must stay one.
static_assert(static_cast<int>(ModalResult::kOk) == IDOK && static_cast<int>(ModalResult::kCancel) == IDCANCEL &&
              static_cast<int>(ModalResult::kAbort) == IDABORT && static_cast<int>(ModalResult::kYes) == IDYES &&
              static_cast<int>(ModalResult::kNo) == IDNO);

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

}  // namespace

Win32Application::Win32Application(IdleHandlers& idle, CallbackFailures& failures) : idle_(idle), failures_(failures) {}

Win32Application::~Win32Application() { DestroyWindow(); }

HWND Win32Application::OwnerWindow() {
  // Made on first need: the first window of a process connects it to the
  // display, which a start with "--nsc" and no dialog never has to pay for.
  if (Window() != nullptr) return Window();
  // Never shown: it owns the dialogs and the splash window so that they
  // share one task and tell it when a dialog waits for input.
  CreateWindowOfClass(failures_, kWindowClass, {icon_, nullptr}, 0, title_, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, {},
                      nullptr);
  if (icon_ != nullptr) {
    SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    RethrowKeptFailure();
  }
  return Window();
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

void Win32Application::Initialize() { icon_ = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"); }

void Win32Application::ProcessMessages() { DispatchPendingMessages(failures_); }

int Win32Application::ScreenDpi() {
  // The splash is centred on the primary monitor; for a per-monitor aware
  // program the screen's device context reports that monitor's DPI.
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

ModalResult Win32Application::Show(const Dialog& dialog) {
  std::vector<std::wstring> captions;
  for (const DialogButton& button : dialog.buttons) {
    captions.push_back(button.caption.empty() ? StandardButtonCaption(button.modal_result)
                                              : WithAccessKey(Widen(button.caption), button.access_key));
  }
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
    buttons.push_back({static_cast<int>(dialog.buttons[i].modal_result), captions[i].c_str()});
  }
  const std::wstring caption = dialog.caption.empty() ? StandardCaption(dialog.kind) : Widen(dialog.caption);
  const std::wstring text = Widen(dialog.text);

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  // Without an owner the dialog still tells the user; failing to say
  // anything would be worse than a taskbar button of its own.
  try {
    config.hwndParent = OwnerWindow();
  } catch (const Win32Error&) {
    config.hwndParent = nullptr;
  }
  config.hInstance = GetModuleHandleW(nullptr);
  // Escape and the close box answer Cancel, which is neither Yes nor No.
  // Centred on the screen: the owner is a hidden window without a place of its own.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = caption.c_str();
  config.pszContent = text.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = dialog.default_button ? static_cast<int>(*dialog.default_button)
                          : buttons.empty()      ? 0
                                                 : buttons.front().nButtonID;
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
  // comctl32 is loaded on the first dialog only: most starts show none. The
  // manifest makes this the version-6 library, which has the task dialog.
  if (!comctl32_) comctl32_.Reset(LoadLibraryW(L"comctl32.dll"));
  const auto task_dialog = comctl32_ ? reinterpret_cast<TaskDialogIndirectFunction>(reinterpret_cast<void*>(
                                           GetProcAddress(comctl32_.Get(), "TaskDialogIndirect")))
                                     : nullptr;
  int pressed = static_cast<int>(ModalResult::kCancel);
  if (task_dialog == nullptr || FAILED(task_dialog(&config, &pressed, nullptr, nullptr))) {
    // Without the task dialog, still tell the user; the answer counts as Cancel.
    MessageBoxW(config.hwndParent, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    pressed = static_cast<int>(ModalResult::kCancel);
  }
  // What an idle handler threw while the dialog waited is reported now that
  // its modal loop is over.
  failures_.RethrowKept();
  return static_cast<ModalResult>(pressed);
}

namespace {

// Stands in for a splash the system could not make: the splash is a
// courtesy, and the IDE starts without it.
class AbsentWindow : public PictureWindow {
 public:
  void Show() override {}
  void RepaintNow() override {}
  void Hide() override {}
  bool IsVisible() const override { return false; }
};

}  // namespace

std::unique_ptr<PictureWindow> Win32Application::CreateSplashWindow(const Picture& picture, const std::string& caption,
                                                                    std::function<void()> after_paint) {
  try {
    return std::make_unique<SplashWindow>(failures_, OwnerWindow(), picture, caption, std::move(after_paint));
  } catch (const Win32Error& error) {
    // Named for whoever debugs it; the user gets the IDE all the same.
    OutputDebugStringW(Widen(std::string("Start DuvirADI: no splash: ") + error.what()).c_str());
    return std::make_unique<AbsentWindow>();
  }
}

}  // namespace duviradi::win32
