#pragma once

// Shows a dialog in this process while a robot thread waits for it, reads
// it and presses a button, as a user would.

#include <thread>

#include "platform/Dialogs.h"
#include "tests/support/DialogRobot.h"

namespace duviradi::testkit {

struct AnsweredDialog {
  ModalResult result = ModalResult::kCancel;
  DialogSeen seen;
};

inline AnsweredDialog ShowAndPress(Dialogs& dialogs, const Dialog& dialog, int press) {
  AnsweredDialog answered;
  std::thread robot([&answered, press] {
    for (int i = 0; i < 200; ++i) {
      if (FindDialog(GetCurrentProcessId())) {
        Sleep(100);  // let it settle before reading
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
