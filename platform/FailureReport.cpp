#include "platform/FailureReport.h"

#include <exception>

namespace duviradi {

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
    dialogs.Show({"Error", text, DialogKind::kError, {{ModalResult::kOk, ""}}});
  } catch (...) {
    // The same fault again while its report waits (an idle handler that
    // fails each time): the user has seen the text, the status says the rest.
  }
  return kFailureExitStatus;
}

}  // namespace duviradi
