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

#include <memory>
#include <string>

#include "launcher/LauncherWiring.h"
#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Platform.h"
#include "splash/Splash.h"

namespace {

using namespace duviradi;

constexpr DWORD kLongestHoldMs = 60000;

std::wstring HoldFolder() {
  wchar_t value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"DUVIRADI_SPLASH_HOLD", value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) + L"\\" : std::wstring();
}

// Stops the calling thread without handling messages: Sleep, not a wait
// that pumps.
void HoldUntilLookedAt(const std::wstring& folder, int appearance) {
  const std::wstring number = std::to_wstring(appearance);
  const win32::UniqueFileHandle shown(CreateFileW((folder + L"shown-" + number).c_str(), GENERIC_WRITE, 0, nullptr,
                                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  const std::wstring go = folder + L"go-" + number;
  for (DWORD waited = 0; waited < kLongestHoldMs && GetFileAttributesW(go.c_str()) == INVALID_FILE_ATTRIBUTES;
       waited += 5) {
    Sleep(5);
  }
}

class HeldSplash : public PictureWindow {
 public:
  // `appearances` counts across windows: each restart may make the splash anew.
  HeldSplash(std::unique_ptr<PictureWindow> window, const std::wstring& folder, int& appearances)
      : window_(std::move(window)), folder_(folder), appearances_(appearances) {}

  void Show() override {
    const bool appearing = !window_->IsVisible();
    window_->Show();
    if (appearing && window_->IsVisible()) HoldUntilLookedAt(folder_, ++appearances_);
  }
  void RepaintNow() override { window_->RepaintNow(); }
  void Hide() override { window_->Hide(); }
  bool IsVisible() const override { return window_->IsVisible(); }

 private:
  std::unique_ptr<PictureWindow> window_;
  const std::wstring& folder_;
  int& appearances_;
};

class HeldSplashWindows : public WindowSystem {
 public:
  HeldSplashWindows(WindowSystem& windows, std::wstring folder) : windows_(windows), folder_(std::move(folder)) {}

  void SetTitle(const std::string& title) override { windows_.SetTitle(title); }
  void ProcessMessages() override { windows_.ProcessMessages(); }
  int ScreenDpi() override { return windows_.ScreenDpi(); }
  std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption) override {
    return std::make_unique<HeldSplash>(windows_.CreateSplashWindow(picture, caption), folder_, appearances_);
  }

 private:
  WindowSystem& windows_;
  std::wstring folder_;
  int appearances_ = 0;
};

}  // namespace

int main() {
  win32::LoadLibrariesFromTheSystemFolderOnly();
  RegisterSplashResources();
  win32::Win32Platform win32;
  Platform& shipped = win32.Seams();
  HeldSplashWindows windows(shipped.windows, HoldFolder());
  Platform held{shipped.files, shipped.environment, shipped.formats, shipped.clock,    shipped.processes,
                shipped.locks, shipped.dialogs,     windows,         shipped.pictures, shipped.idle};
  return RunLauncherProgram(held);
}
