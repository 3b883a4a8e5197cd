#include "splash/Splash.h"

#include "splash/PictureScaling.h"
#include "splash/ResourceList.h"
#include "splash/SplashLogoData.h"

namespace duviradi {

void RegisterSplashResources() {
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
  const auto scaled = [dpi](int size) { return (size * dpi + kSplashBaseDpi / 2) / kSplashBaseDpi; };
  return ScalePicture(master, scaled(master.width / 2), scaled(master.height / 2));
}

TSplashForm::TSplashForm(WindowSystem& windows, Pictures& pictures, IdleHandlers& idle)
    : idle_(idle), window_(windows.CreateSplashWindow(SplashPicture(windows, pictures), kSplashCaption)) {
  idle_.Add(
      this, [this] { ApplicationOnIdle(); }, true);
}

TSplashForm::~TSplashForm() {
  idle_.Remove(this);
  window_.reset();
}

void TSplashForm::ApplicationOnIdle() { Hide(); }


void TSplashForm::Show() { window_->Show(); }
void TSplashForm::RepaintNow() { window_->RepaintNow(); }
void TSplashForm::Hide() { window_->Hide(); }
bool TSplashForm::IsVisible() const { return window_->IsVisible(); }

}  // namespace duviradi
