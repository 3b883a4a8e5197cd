// The launcher as shipped, with one difference for the splash test: each
// time the splash appears, the launcher's thread stops right after the
// splash has been shown, before it handles another message, until the test
// has looked at the screen. A splash that would get its picture only when
// its window next handles messages stands blank for as long as the test
// likes, whatever the machine's pace.
//
// The handshake is two files in the folder named by DUVIRADI_SPLASH_HOLD:
// the launcher writes "shown-N" at the N-th appearance and goes on once
// "go-N" exists (or after a minute, so a test that died holds nothing).
// With DUVIRADI_SPLASH_HOLD_ANSWERING set, the held thread handles its
// messages meanwhile, as the launcher's waits do: the splash stands, and
// answers, for as long as a test needs to cover and uncover it.

#include <memory>
#include <string>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/HeldLauncher.h"

namespace {

using namespace duviradi;

using testkit::EnvironmentVariable;
using testkit::HoldUntil;
using testkit::Note;

// Stops the calling thread until the test has looked: without handling
// messages (Sleep, not a wait that pumps) unless `answer` is given.
void HoldUntilLookedAt(const std::wstring& folder, int appearance, WindowSystem* answer) {
  const std::wstring number = std::to_wstring(appearance);
  Note(folder + L"shown-" + number);
  HoldUntil(folder + L"go-" + number, [answer] {
    if (answer != nullptr) answer->ProcessMessages();
  });
}

class HeldSplash : public PictureWindow {
 public:
  // `appearances` counts across windows: each restart may make the splash anew.
  HeldSplash(std::unique_ptr<PictureWindow> window, const std::wstring& folder, int& appearances, WindowSystem* answer)
      : window_(std::move(window)), folder_(folder), appearances_(appearances), answer_(answer) {}

  void Show() override {
    const bool appearing = !shown_;
    window_->Show();
    shown_ = true;
    if (appearing) HoldUntilLookedAt(folder_, ++appearances_, answer_);
  }
  void RepaintNow() override { window_->RepaintNow(); }
  void Hide() override {
    window_->Hide();
    shown_ = false;
  }

 private:
  std::unique_ptr<PictureWindow> window_;
  const std::wstring& folder_;
  int& appearances_;
  WindowSystem* answer_;
  bool shown_ = false;
};

class HeldSplashWindows : public WindowSystem {
 public:
  HeldSplashWindows(WindowSystem& windows, std::wstring folder, bool answering)
      : windows_(windows), folder_(std::move(folder)), answering_(answering) {}

  void SetTitle(const std::string& title) override { windows_.SetTitle(title); }
  void ProcessMessages() override { windows_.ProcessMessages(); }
  int ScreenDpi() override { return windows_.ScreenDpi(); }
  std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption) override {
    return std::make_unique<HeldSplash>(windows_.CreateSplashWindow(picture, caption), folder_, appearances_,
                                        answering_ ? &windows_ : nullptr);
  }

 private:
  WindowSystem& windows_;
  std::wstring folder_;
  bool answering_;
  int appearances_ = 0;
};

}  // namespace

int main() {
  return duviradi::testkit::HeldLauncherMain([](Platform& shipped) {
    HeldSplashWindows windows(shipped.windows, testkit::HoldFolder(L"DUVIRADI_SPLASH_HOLD"),
                              !EnvironmentVariable(L"DUVIRADI_SPLASH_HOLD_ANSWERING").empty());
    Platform held = duviradi::testkit::Replacing(shipped, {.windows = &windows});
    return RunLauncherProgram(held);
  });
}
