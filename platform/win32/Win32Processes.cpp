#include "platform/win32/Win32Processes.h"

#include "platform/win32/MessageWait.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

// CreateProcessW takes at most 32,767 UTF-16 units, its terminating null included.
constexpr std::size_t kMaxCommandLineLength = 32766;

class Win32RunningProcess : public RunningProcess {
 public:
  Win32RunningProcess(CallbackFailures& failures, UniqueHandle process)
      : failures_(failures), process_(std::move(process)) {}

  std::optional<std::uint32_t> WaitForExit() override {
    if (!WaitProcessingMessages(failures_, process_.Get(), INFINITE)) return std::nullopt;
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process_.Get(), &exit_code)) return std::nullopt;
    return exit_code;
  }

 private:
  CallbackFailures& failures_;
  UniqueHandle process_;
};

}  // namespace

StartResult Win32Processes::Start(const std::string& program, const std::string& command_line) {
  std::wstring writable = Widen(command_line);
  // Counted here, where the text becomes UTF-16, rather than guessed before.
  if (writable.size() > kMaxCommandLineLength) {
    return {nullptr,
            StartFailure{"Its command line is " + std::to_string(writable.size()) +
                             " characters long; Windows accepts at most " + std::to_string(kMaxCommandLineLength) + ".",
                         StartFailure::Cause::kCommandLine}};
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION info{};
  // The program is named to the system as well as leading the command line:
  // the file that runs is exactly that one, never a shorter name that a
  // blank in the path would make of it ("C:\\My Tools\\app.exe" is not
  // "C:\\My.exe"). The command line's bytes stay as they are.
  const std::wstring application = Widen(program);
  if (!CreateProcessW(application.c_str(), writable.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &startup, &info)) {
    return {nullptr, StartFailure{SystemErrorText(GetLastError(), program)}};
  }
  // The launcher never touches the IDE's first thread: its handle goes at once.
  const UniqueHandle thread(info.hThread);
  return {std::make_unique<Win32RunningProcess>(failures_, UniqueHandle(info.hProcess)), std::nullopt};
}

void Win32Processes::WaitForProcessExit(std::int32_t process_id) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process_id)));
  if (process) WaitProcessingMessages(failures_, process.Get(), INFINITE);
}

}  // namespace duviradi::win32
