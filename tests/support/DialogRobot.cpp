/*
 * Finds a process's windows with EnumWindows, reads a dialog's controls by message and answers it
 * by posting the message a click would cause. The enumeration callbacks get their state through
 * LPARAM: FindTopLevel fills a Search, and ReadChild then fills a Reading for the window found.
 * One control that does not answer discards the whole reading, so a caller has to poll FindDialog
 * until it returns a value. PressButton uses the window handle kept in such a reading.
 */
#include "tests/support/DialogRobot.h"

#include "platform/win32/Text.h"

namespace duviradi::testkit {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return name;
}

// Nothing when the window did not answer in time (a busy or slowed-down
// program) or is going: a text read as empty would misread the dialog.
std::optional<std::string> TextOf(HWND window) {
  wchar_t text[4096] = {};
  DWORD_PTR length = 0;
  // The return value says only whether the window answered; the character count arrives in length.
  // An empty text is therefore an empty string, not nullopt. Text beyond 4095 characters is cut.
  if (SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &length) ==
      0) {
    return std::nullopt;
  }
  return win32::Narrow(std::wstring_view(text, length));
}

std::string WithoutAccelerators(std::string caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // In "Save && E&xit" the first mark of the pair is kept, the second is dropped because a space
    // follows it, and the one before "x" is dropped: "Save & Exit".
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    plain += caption[i];
  }
  return plain;
}

char AccessKeyOf(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (caption[i + 1] != '&') return caption[i + 1];
      // Steps over the second half of "&&"; otherwise "Save && E&xit" would give the space as its
      // key instead of "x".
      ++i;
    }
  }
  return 0;
}

struct Search {
  DWORD process_id;
  const wchar_t* class_name;
  bool only_visible;
  HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // TRUE continues the enumeration, so the first window that passes both tests wins. The class
  // comparison is case-sensitive.
  if (owner != search->process_id || ClassOf(window) != search->class_name) return TRUE;
  if (search->only_visible && !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

struct Reading {
  DialogSeen dialog;
  bool unread = false;  // a control did not answer: the dialog is not seen whole
};

BOOL CALLBACK ReadChild(HWND child, LPARAM lparam) {
  auto* reading = reinterpret_cast<Reading*>(lparam);
  DialogSeen* dialog = &reading->dialog;
  const std::wstring class_name = ClassOf(child);
  if (class_name == L"Button") {
    const std::optional<std::string> text = TextOf(child);
    if (!text) {
      reading->unread = true;
      return FALSE;
    }
    // Button types are numbers within the mask, not separate flags: an auto checkbox is 3 and
    // would pass a plain test for bit 1.
    const bool is_default = (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    dialog->buttons.push_back({GetDlgCtrlID(child), WithoutAccelerators(*text), AccessKeyOf(*text), is_default});
  } else if (class_name == L"Static") {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON) {
      dialog->has_icon = dialog->has_icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
    } else if (std::optional<std::string> text = TextOf(child); !text) {
      reading->unread = true;
      return FALSE;
    } else if (!text->empty()) {
      dialog->texts.push_back(std::move(*text));
    }
  }
  return TRUE;
}

}  // namespace

std::string DialogSeen::AllText() const {
  std::string all;
  // The separator goes in only once there is text before it, so "a" and "b" give "a\nb" with no
  // newline at either end.
  for (const std::string& text : texts) all += (all.empty() ? "" : "\n") + text;
  return all;
}

std::vector<std::string> DialogSeen::ButtonCaptions() const {
  std::vector<std::string> captions;
  for (const DialogButtonSeen& button : buttons) captions.push_back(button.caption);
  return captions;
}

int DialogSeen::DefaultButton() const {
  for (const DialogButtonSeen& button : buttons) {
    if (button.is_default) return button.id;
  }
  return 0;
}

std::optional<DialogSeen> FindDialog(DWORD process_id) {
  Search search{process_id, L"#32770", true};
  EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return std::nullopt;
  const std::optional<std::string> caption = TextOf(search.found);
  if (!caption) return std::nullopt;
  Reading reading;
  reading.dialog.window = search.found;
  reading.dialog.owner = GetWindow(search.found, GW_OWNER);
  reading.dialog.caption = *caption;
  // The result comes back in reading, since ReadChild stops early when a control fails to answer.
  EnumChildWindows(search.found, &ReadChild, reinterpret_cast<LPARAM>(&reading));
  // Still being built, going, or too slow to answer: looked at again later.
  if (reading.unread || reading.dialog.buttons.empty()) return std::nullopt;
  return reading.dialog;
}

void PressButton(const DialogSeen& dialog, int id) {
  const HWND button = GetDlgItem(dialog.window, id);
  if (id == IDCANCEL && button == nullptr) {
    // No Cancel button: close it the way the close box or Alt+F4 does.
    PostMessageW(dialog.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  // Posted rather than sent, so the caller does not wait while the dialog handles the click.
  PostMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

std::optional<WindowSeen> FindWindowOfClass(DWORD process_id, const wchar_t* class_name) {
  // Hidden windows count here too; the caller learns which it got from seen.visible.
  Search search{process_id, class_name, false};
  EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return std::nullopt;
  WindowSeen seen;
  seen.window = search.found;
  seen.visible = IsWindowVisible(search.found) != FALSE;
  seen.topmost = (GetWindowLongW(search.found, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  GetWindowRect(search.found, &seen.rect);
  return seen;
}

}  // namespace duviradi::testkit
