#pragma once

// The program's one way of ending on a failure: the failure's text in an
// error dialog, then exit status 1.

#include <functional>

#include "platform/Dialogs.h"

namespace duviradi {

constexpr int kFailureExitStatus = 1;

// The one way an error is shown: the error icon, the text and one button
// (OK unless the caller's message names another); an empty caption is the
// standard "Error".
void ShowErrorDialog(Dialogs& dialogs, const std::string& caption, const std::string& text,
                     ModalResult button = ModalResult::kOk);

// Runs `body` and returns its exit status; when it throws, shows what was
// thrown and returns kFailureExitStatus.
int RunReportingFailure(Dialogs& dialogs, const std::function<int()>& body);

}  // namespace duviradi
