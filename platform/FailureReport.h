#pragma once

// The program's one way of ending on a failure: the failure's text in an
// error dialog, then exit status 1.

#include <functional>

#include "platform/Dialogs.h"

namespace duviradi {

constexpr int kFailureExitStatus = 1;

// Runs `body` and returns its exit status; when it throws, shows what was
// thrown and returns kFailureExitStatus.
int RunReportingFailure(Dialogs& dialogs, const std::function<int()>& body);

}  // namespace duviradi
