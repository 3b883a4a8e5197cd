/*
 * Shows the start picture in its own window and takes it away again. The resources must be
 * registered before the first Show, which picks a picture for the screen's DPI, makes the window
 * and adds an idle handler; End undoes both.
 */
#include "splash/Splash.h"

#include <exception>
#include <string>
#include <utility>

#include "splash/PictureScaling.h"
#include "splash/ResourceList.h"
#include "splash/SplashLogoData.h"

namespace duviradi {

void RegisterSplashResources() {
  // A second call adds no duplicates.
  if (InProgramResources().Find("splash_logo") == nullptr) {
    InProgramResources().Register("splash_logo", "PNG", {SplashLogoPng()});
    InProgramResources().Register("splash_logo_2x", "PNG", {SplashLogo2xPng()});
  }
}

Picture SplashPicture(WindowSystem& windows, Pictures& pictures) {
  const int dpi = windows.ScreenDpi();
  // The two drawn sizes are shown as drawn, pixel for pixel.
  if (dpi == kSplashBaseDpi) return LoadPicture(InProgramResources(), pictures, "splash_logo");
  Picture master = LoadPicture(InProgramResources(), pictures, "splash_logo_2x");
  if (dpi == 2 * kSplashBaseDpi) return master;
  // Adding half the base rounds to the nearest pixel: 450 at 120 DPI gives (54000 + 48) / 96 =
  // 563. Half the master is the size at 96 DPI.
  const auto scaled = [dpi](int size) { return (size * dpi + kSplashBaseDpi / 2) / kSplashBaseDpi; };
  return ScalePicture(master, scaled(master.width / 2), scaled(master.height / 2));
}

TSplashForm::TSplashForm(WindowSystem& windows, Pictures& pictures, IdleHandlers& idle, DebugLine debug_line,
                         bool wanted)
    : windows_(windows), pictures_(pictures), idle_(idle), debug_line_(std::move(debug_line)), wanted_(wanted) {}

// The idle handler captures this object, so it must be removed before the object goes.
TSplashForm::~TSplashForm() { End(); }

void TSplashForm::ApplicationOnIdle() {
  if (window_) window_->Hide();
}

void TSplashForm::Show() {
  if (!wanted_) return;
  if (!window_) {
    try {
      window_ = windows_.CreateSplashWindow(SplashPicture(windows_, pictures_), kSplashCaption);
    } catch (const std::exception& error) {
      // The window stays null and no handler is added, so a later Show tries again.
      debug_line_(std::string("No splash: ") + error.what());
      return;
    }
    idle_.Add(
        this, [this] { ApplicationOnIdle(); }, true);
  }
  window_->Show();
  window_->RepaintNow();
  windows_.ProcessMessages();
}

void TSplashForm::End() {
  if (!window_) return;
  window_->Hide();
  idle_.Remove(this);
  window_.reset();
}

}  // namespace duviradi
