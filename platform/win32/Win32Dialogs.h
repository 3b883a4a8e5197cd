#pragma once

#include "base/Lazy.h"
#include "platform/Dialogs.h"
#include "platform/win32/CallbackFailures.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Application.h"

namespace duviradi::win32 {

// Dialogs as task dialogs owned by the application's hidden window, whose
// WM_ENTERIDLE tells the idle handlers while one waits for the user.
class Win32Dialogs : public Dialogs {
 public:
  Win32Dialogs(Win32Application& application, CallbackFailures& failures);

  ModalResult Show(const Dialog& dialog) override;

 private:
  Win32Application& application_;
  CallbackFailures& failures_;
  Lazy<UniqueLibrary> comctl32_;
};

}  // namespace duviradi::win32
