// Program entry: builds the Windows platform, hands it to the launcher and
// catches errors at this one boundary, so that a failure is shown to the
// user and ends the program with status 1.

#include "cmdline/DebugOutput.h"
#include "config/PrimaryConfig.h"
#include "launcher/CorvaneManager.h"
#include "platform/win32/Win32Platform.h"

int main() {
  using namespace duviradi;
  win32::Win32Platform win32;
  Platform& platform = win32.Get();
  DebugOutput debug_output(platform.files, platform.environment, platform.application);
  PrimaryConfig primary_config(platform.environment, debug_output);
  platform.application.SetTitle("Start DuvirADI");
  platform.application.Initialize();
  try {
    TCorvaneManager manager(platform, debug_output, primary_config);
    manager.StartUp();
    return manager.Run();
  } catch (const std::exception& error) {
    platform.application.ShowDialog({"Error", error.what(), DialogKind::kError, {{kMrOk, ""}}});
    return 1;
  }
}
