#include "platform/FailureReport.h"

#include <exception>

namespace duviradi {

void ShowErrorDialog(Dialogs& dialogs, const std::string& caption, const std::string& text, ModalResult button) {
  dialogs.Show({caption, text, DialogKind::kError, {{button, ""}}});
}

int RunReportingFailure(Dialogs& dialogs, const std::function<int()>& body) {
  std::string text;
  try {
    return body();
  } catch (const std::exception& error) {
    text = error.what();
  } catch (...) {
    text = "An unknown error occurred.";
  }
  try {
    ShowErrorDialog(dialogs, "Error", text);
  } catch (...) {
    // The same fault again while its report waits (an idle handler that
    // fails each time): the user has seen the text, the status says the rest.
  }
  return kFailureExitStatus;
}

}  // namespace duviradi
