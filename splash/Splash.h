#pragma once

// The borderless, top-most picture window that stands while the IDE starts.

#include <memory>

#include "platform/Component.h"
#include "platform/Platform.h"

namespace duviradi {

class TSplashForm : public Component {
 public:
  // Loads "splash_logo" from the in-program resources and registers the
  // idle handler in front of earlier ones. The window starts hidden.
  explicit TSplashForm(Application& application);
  ~TSplashForm() override;

  // Hides the window while a modal dialog waits, so it never covers one.
  void ApplicationOnIdle(const void* Sender, bool& Done);
  // The picture alone is the splash: nothing is drawn over it.
  void ImagePaint(const void* Sender);

  void Show();
  void RepaintNow();
  void Hide();
  bool IsVisible() const;
  const Picture& Image() const { return image_; }

 private:
  Application& application_;
  Picture image_;
  std::unique_ptr<PictureWindow> window_;
};

// The one splash window, or null. Destroying the window empties it.
extern TSplashForm* SplashForm;

inline constexpr const char* kSplashCaption = "Ferra IDE";

}  // namespace duviradi
