#include "splash/Splash.h"

#include "splash/ResourceList.h"
#include "splash/SplashLogoData.h"

namespace duviradi {

TSplashForm* SplashForm = nullptr;

void RegisterSplashResources() {
  if (InProgramResources().Find("splash_logo") == nullptr) {
    InProgramResources().Register("splash_logo", "PNG", {SplashLogoPng()});
  }
}

TSplashForm::TSplashForm(WindowSystem& windows, IdleHandlers& idle)
    : idle_(idle),
      image_(LoadPicture(InProgramResources(), windows, "splash_logo")),
      window_(windows.CreateSplashWindow(image_, kSplashCaption, [this] { ImagePaint(window_.get()); })) {
  idle_.Add(
      this, [this](bool& done) { ApplicationOnIdle(&idle_, done); }, true);
}

TSplashForm::~TSplashForm() {
  idle_.Remove(this);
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
