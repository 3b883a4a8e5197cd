#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duviradi {

enum class DialogKind { kError, kInformation, kConfirmation };

// The code of the button that closed a modal dialog.
enum class ModalResult { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

struct DialogButton {
  ModalResult modal_result = ModalResult::kOk;
  std::string caption;  // empty: the standard caption of that button
  // The letter of the caption that Alt (or the letter alone) presses,
  // shown underlined; 0: none of our choosing.
  char access_key = 0;
};

struct Dialog {
  std::string caption;  // empty: the standard caption of the kind
  std::string text;
  DialogKind kind = DialogKind::kError;
  std::vector<DialogButton> buttons;
  // The button Enter presses; nothing: the first.
  std::optional<ModalResult> default_button = std::nullopt;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Closing the dialog without a button answers kCancel.
  virtual ModalResult Show(const Dialog& dialog) = 0;
  // Shows a dialog that tells of a wait, asking `ended` a few times a second
  // whether the wait is over: then the dialog goes on its own and this
  // returns true. False: the user pressed a button or closed it.
  virtual bool ShowWhileWaiting(const Dialog& dialog, const std::function<bool()>& ended) = 0;
};

}  // namespace duviradi
