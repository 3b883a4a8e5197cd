#pragma once

// Shows a dialog in this process while a robot thread waits for it, reads
// it and presses a button, as a user would.

#include <functional>
#include <thread>

#include "platform/Dialogs.h"
#include "tests/support/DialogRobot.h"

namespace duviradi::testkit {

struct AnsweredDialog {
  ModalResult result = ModalResult::kCancel;
  DialogSeen seen;
};

// `ready`, when given, says when the dialog has done what the test looks
// for (its wait raised the idle notification, say): the button is pressed
// only then, or once Windows would call the dialog not responding (5 s).
inline AnsweredDialog ShowAndPress(Dialogs& dialogs, const Dialog& dialog, int press,
                                   const std::function<bool()>& ready = {}) {
  AnsweredDialog answered;
  std::thread robot([&answered, press, &ready] {
    // Showing the dialog is not what is judged here: give it a minute.
    for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < 60000;) {
      if (FindDialog(GetCurrentProcessId())) {
        Sleep(100);  // let it settle before reading
        for (int waited = 0; ready && !ready() && waited < 5000; waited += 20) Sleep(20);
        if (auto settled = FindDialog(GetCurrentProcessId())) answered.seen = *settled;
        PressButton(answered.seen, press);
        return;
      }
      Sleep(25);
    }
  });
  answered.result = dialogs.Show(dialog);
  robot.join();
  return answered;
}

}  // namespace duviradi::testkit
