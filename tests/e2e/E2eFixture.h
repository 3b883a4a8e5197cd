#pragma once

#include <gtest/gtest.h>

#include "platform/win32/Text.h"
#include "tests/e2e/LauncherHarness.h"

namespace duviradi::testkit {

inline const std::string kFlags = " --no-splash-screen --started-by-startferraide";

// A sandbox holding the launcher; the user's own custom folder is emptied
// so that only what a test lays out can be found.
class E2eTest : public ::testing::Test {
 protected:
  E2eTest() {
    DeleteFileW(win32::Widen(LocalAppData() + "\\corvane\\bin\\app\\duviradi.exe").c_str());
    sandbox.InstallLauncher();
  }

  std::string DefaultExe() const { return sandbox.Root() + "\\app/duviradi.exe"; }

  Sandbox sandbox;
};

// Presses the button with this caption, or fails and closes the dialog.
// A run whose windows that tell of a wait are answered like questions.
inline RunOptions SeeingToldWaits() {
  RunOptions options;
  options.see_told_waits = true;
  return options;
}

inline DialogAnswer PressCaption(const std::string& caption) {
  return [caption](const DialogSeen& dialog) {
    for (const DialogButtonSeen& button : dialog.buttons) {
      if (button.caption == caption) return button.id;
    }
    ADD_FAILURE() << "no button " << caption << " in " << dialog.caption;
    return 2;
  };
}

}  // namespace duviradi::testkit
