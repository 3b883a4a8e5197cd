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

// One CreateProcessW call, made on a thread of its own.
struct Creation {
  const wchar_t* application;
  wchar_t* command_line;
  STARTUPINFOW startup{};
  PROCESS_INFORMATION info{};
  DWORD error = ERROR_SUCCESS;
};

DWORD WINAPI Create(void* parameter) {
  auto& creation = *static_cast<Creation*>(parameter);
  if (!CreateProcessW(creation.application, creation.command_line, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &creation.startup, &creation.info)) {
    creation.error = GetLastError();
  }
  return 0;
}

// CreateProcessW can hold its caller for a long time: Wine returns only
// once the new process has set itself up, hundreds of milliseconds on a
// slow machine, and a scanner that opens a new program holds the call on
// Windows too. The call runs on a thread of its own while the launcher's
// windows go on answering; the creation lives on this frame, so the
// thread is waited for however the wait for it ends.
void CreateAnswering(CallbackFailures& failures, Creation& creation) {
  const UniqueHandle thread(CreateThread(nullptr, 0, Create, &creation, 0, nullptr));
  if (!thread) {
    Create(&creation);
    return;
  }
  try {
    WaitProcessingMessages(failures, thread.Get(), INFINITE);
  } catch (...) {
    // A window's failure ends the launcher: the program, if it started,
    // runs on without it.
    WaitForSingleObject(thread.Get(), INFINITE);
    const UniqueHandle process(creation.info.hProcess);
    const UniqueHandle first_thread(creation.info.hThread);
    throw;
  }
  WaitForSingleObject(thread.Get(), INFINITE);
}

class Win32OtherProcess : public OtherProcess {
 public:
  Win32OtherProcess(CallbackFailures& failures, UniqueHandle process)
      : failures_(failures), process_(std::move(process)) {}

  bool WaitForEnd(std::uint32_t wait_ms) override {
    if (wait_ms == 0) return WaitForSingleObject(process_.Get(), 0) != WAIT_TIMEOUT;
    return WaitProcessingMessages(failures_, process_.Get(), wait_ms);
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
  // The program is named to the system as well as leading the command line:
  // the file that runs is exactly that one, never a shorter name that a
  // blank in the path would make of it ("C:\\My Tools\\app.exe" is not
  // "C:\\My.exe"). The command line's bytes stay as they are.
  const std::wstring application = Widen(program);
  Creation creation{application.c_str(), writable.data()};
  creation.startup.cb = sizeof creation.startup;
  creation.startup.dwFlags = STARTF_USESHOWWINDOW;
  creation.startup.wShowWindow = SW_SHOW;
  CreateAnswering(failures_, creation);
  if (creation.error != ERROR_SUCCESS) {
    // Wine says "internal error" when the new process ended while the
    // system still set it up, before any of its code ran: its loader
    // failing under load, about one start in ten thousand.
    const auto cause =
        creation.error == ERROR_INTERNAL_ERROR ? StartFailure::Cause::kSystemGaveUp : StartFailure::Cause::kProgram;
    return {nullptr, StartFailure{SystemErrorText(creation.error, program), cause}};
  }
  // The launcher never touches the IDE's first thread: its handle goes at once.
  const UniqueHandle thread(creation.info.hThread);
  return {std::make_unique<Win32RunningProcess>(failures_, UniqueHandle(creation.info.hProcess)), std::nullopt};
}

EarlierProcess Win32Processes::OpenEarlierProcess(std::int32_t process_id) {
  UniqueHandle process(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process_id)));
  if (!process) return {};
  // Creation times, as 100 ns counts: a program created after this one
  // holds an id handed out again.
  const auto created = [](HANDLE of) -> ULONGLONG {
    FILETIME times[4];
    if (!GetProcessTimes(of, &times[0], &times[1], &times[2], &times[3])) return 0;
    return (static_cast<ULONGLONG>(times[0].dwHighDateTime) << 32) | times[0].dwLowDateTime;
  };
  if (created(process.Get()) > created(GetCurrentProcess())) return {nullptr, true};
  return {std::make_unique<Win32OtherProcess>(failures_, std::move(process)), false};
}

std::int32_t Win32Processes::OwnProcessId() { return static_cast<std::int32_t>(GetCurrentProcessId()); }

}  // namespace duviradi::win32
