#pragma once

#include <functional>

#include "base/Lazy.h"
#include "platform/Dialogs.h"
#include "platform/win32/CallbackFailures.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Application.h"

namespace duviradi::win32 {

// A wait a dialog tells of: whether it is over, and whether it ended so.
struct WaitWatch {
  const std::function<bool()>& ended;
  bool ended_on_its_own;
  CallbackFailures& failures;
};

// Dialogs as task dialogs owned by the application's hidden window, whose
// WM_ENTERIDLE tells the idle handlers while one waits for the user.
class Win32Dialogs : public Dialogs {
 public:
  Win32Dialogs(Win32Application& application, CallbackFailures& failures);

  ModalResult Show(const Dialog& dialog) override;
  bool ShowWhileWaiting(const Dialog& dialog, const std::function<bool()>& ended) override;

 private:
  // Shows the dialog as a task dialog; with a `watch`, one that goes on its
  // own once the wait it tells of is over.
  ModalResult Present(const Dialog& dialog, WaitWatch* watch);

  Win32Application& application_;
  CallbackFailures& failures_;
  Lazy<UniqueLibrary> comctl32_;
};

}  // namespace duviradi::win32
