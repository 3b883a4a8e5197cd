#include "launcher/SplashScreen.h"

#include <exception>

namespace duviradi {

void SplashScreen::Show() {
  if (!wanted_) return;
  if (!form_) {
    // The splash is a courtesy: a picture the system can't decode leaves it
    // out, as a window it can't make does, and the IDE starts all the same.
    try {
      form_ = std::make_unique<TSplashForm>(platform_.windows, platform_.pictures, platform_.idle);
    } catch (const std::exception& error) {
      debug_output_.WriteDebugLine({"No splash: ", error.what()});
      return;
    }
  }
  form_->Show();
  form_->RepaintNow();
  platform_.windows.ProcessMessages();
}

void SplashScreen::End() {
  if (form_) {
    form_->Hide();
    form_.reset();
  }
}

}  // namespace duviradi
