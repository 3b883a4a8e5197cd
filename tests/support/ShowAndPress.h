#pragma once

// Shows a dialog in this process while a robot thread waits for it, reads
// it and presses a button, as a user would.

#include <thread>

#include "platform/Platform.h"
#include "tests/support/DialogRobot.h"

namespace duviradi::testing {

struct AnsweredDialog {
  int result = 0;
  DialogSeen seen;
};

inline AnsweredDialog ShowAndPress(Application& application, const Dialog& dialog, int press) {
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
  answered.result = application.ShowDialog(dialog);
  robot.join();
  return answered;
}

}  // namespace duviradi::testing
