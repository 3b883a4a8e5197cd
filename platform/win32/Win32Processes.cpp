#include "platform/win32/Win32Processes.h"

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

class Win32RunningProcess : public RunningProcess {
 public:
  Win32RunningProcess(UniqueHandle process, UniqueHandle thread)
      : process_(std::move(process)), thread_(std::move(thread)) {}

  std::optional<std::uint32_t> WaitForExit() override {
    if (WaitForSingleObject(process_.Get(), INFINITE) != WAIT_OBJECT_0) return std::nullopt;
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process_.Get(), &exit_code)) return std::nullopt;
    return exit_code;
  }

 private:
  UniqueHandle process_;
  UniqueHandle thread_;
};

}  // namespace

std::unique_ptr<RunningProcess> Win32Processes::Start(const std::string& command_line) {
  std::wstring writable = Widen(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &info)) {
    throw ProcessStartError(SystemErrorText(GetLastError()));
  }
  return std::make_unique<Win32RunningProcess>(UniqueHandle(info.hProcess), UniqueHandle(info.hThread));
}

void Win32Processes::WaitForProcessExit(std::int32_t process_id) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process_id)));
  if (process) WaitForSingleObject(process.Get(), INFINITE);
}

std::uint32_t Win32Processes::TickCount() { return GetTickCount(); }

void Win32Processes::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace duviradi::win32
