#include "platform/win32/Win32Dialogs.h"

#include <commctrl.h>

#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Text.h"

namespace duviradi::win32 {
namespace {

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
    case ModalResult::kRetry:
      return L"&Retry";
    case ModalResult::kIgnore:
      return L"&Ignore";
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
              static_cast<int>(ModalResult::kAbort) == IDABORT && static_cast<int>(ModalResult::kRetry) == IDRETRY &&
              static_cast<int>(ModalResult::kIgnore) == IDIGNORE && static_cast<int>(ModalResult::kYes) == IDYES &&
              static_cast<int>(ModalResult::kNo) == IDNO);

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog's timer asks about five times a second; once the wait is
// over the dialog goes as if its button were pressed, and the flag tells
// the two apart.
HRESULT CALLBACK WatchTheWait(HWND window, UINT notification, WPARAM, LPARAM, LONG_PTR data) noexcept {
  auto& watch = *reinterpret_cast<WaitWatch*>(data);
  if (notification != TDN_TIMER || watch.ended_on_its_own) return S_OK;
  try {
    watch.ended_on_its_own = watch.ended();
  } catch (...) {
    // Said once the dialog is gone; the wait counts as over.
    watch.failures.Keep(std::current_exception());
    watch.ended_on_its_own = true;
  }
  if (watch.ended_on_its_own) PostMessageW(window, TDM_CLICK_BUTTON, IDCANCEL, 0);
  return S_OK;
}

}  // namespace

Win32Dialogs::Win32Dialogs(Win32Application& application, CallbackFailures& failures)
    : application_(application), failures_(failures) {}

ModalResult Win32Dialogs::Show(const Dialog& dialog) { return Present(dialog, nullptr); }

bool Win32Dialogs::ShowWhileWaiting(const Dialog& dialog, const std::function<bool()>& ended) {
  WaitWatch watch{ended, false, failures_};
  Present(dialog, &watch);
  return watch.ended_on_its_own;
}

ModalResult Win32Dialogs::Present(const Dialog& dialog, WaitWatch* watch) {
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
    config.hwndParent = application_.DialogOwner();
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
                          : buttons.empty()     ? 0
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
  if (watch != nullptr) {
    config.dwFlags |= TDF_CALLBACK_TIMER;
    config.pfCallback = WatchTheWait;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(watch);
  }
  // comctl32 is loaded on the first dialog only: most starts show none. The
  // manifest makes this the version-6 library, which has the task dialog.
  const UniqueLibrary& comctl32 = comctl32_.Get([] { return UniqueLibrary(LoadLibraryW(L"comctl32.dll")); });
  const auto task_dialog = ProcAddress<TaskDialogIndirectFunction>(comctl32.Get(), "TaskDialogIndirect");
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

}  // namespace duviradi::win32
