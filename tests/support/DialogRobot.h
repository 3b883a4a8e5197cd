#pragma once

// Finds the launcher's dialogs and windows from outside, reads them and
// presses their buttons, as a user would.

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::testkit {

struct DialogButtonSeen {
  int id;
  std::string caption;  // without the "&" accelerator marks
  char access_key = 0;  // the letter marked with "&", as written; 0: none
  bool is_default = false;  // the one Enter presses
};

struct DialogSeen {
  HWND window = nullptr;
  HWND owner = nullptr;
  std::string caption;
  std::vector<std::string> texts;  // the static texts, in window order
  std::vector<DialogButtonSeen> buttons;
  bool has_icon = false;

  // All static texts joined with "\n", for searching.
  std::string AllText() const;
  std::vector<std::string> ButtonCaptions() const;
  // The id of the button Enter presses, 0 when none.
  int DefaultButton() const;
};

// The first visible dialog box (class #32770) of the process, if any.
std::optional<DialogSeen> FindDialog(DWORD process_id);
// Presses the button with this id; 2 (IDCANCEL) closes the dialog as Escape would.
void PressButton(const DialogSeen& dialog, int id);

struct WindowSeen {
  HWND window = nullptr;
  bool visible = false;
  bool topmost = false;
  RECT rect{};
};

// The first top-level window of the process with this class name.
std::optional<WindowSeen> FindWindowOfClass(DWORD process_id, const wchar_t* class_name);

}  // namespace duviradi::testkit
