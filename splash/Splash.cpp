#include "splash/Splash.h"

#include "splash/ResourceList.h"
#include "splash/SplashLogoData.h"

namespace duviradi {

TSplashForm* SplashForm = nullptr;

namespace {

// Registered at program start, before the program entry runs.
const bool kSplashLogoRegistered = [] {
  InProgramResources().Register("splash_logo", "PNG", {SplashLogoPng()});
  return true;
}();

}  // namespace

TSplashForm::TSplashForm(Application& application)
    : application_(application),
      image_(LoadPicture(InProgramResources(), application, "splash_logo")),
      window_(application.CreateSplashWindow(image_, kSplashCaption, [this] { ImagePaint(window_.get()); })) {
  application_.AddIdleHandler(
      this, [this](bool& done) { ApplicationOnIdle(&application_, done); }, true);
}

TSplashForm::~TSplashForm() {
  application_.RemoveIdleHandler(this);
  window_.reset();
  if (SplashForm == this) SplashForm = nullptr;
}

void TSplashForm::ApplicationOnIdle(const void* /*Sender*/, bool& /*Done*/) { Hide(); }

void TSplashForm::ImagePaint(const void* /*Sender*/) {}

void TSplashForm::Show() { window_->Show(); }
void TSplashForm::RepaintNow() { window_->RepaintNow(); }
void TSplashForm::Hide() { window_->Hide(); }
bool TSplashForm::IsVisible() const { return window_->IsVisible(); }

}  // namespace duviradi
