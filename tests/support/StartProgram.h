#pragma once

// Starts a Windows program for a test, as CreateProcessW does, with one
// difference. Wine reports ERROR_INTERNAL_ERROR when the new process ended
// before its start-up was done (ntdll's NtCreateUserProcess): Wine's own
// loader failing under load, before a line of the program ran. That start
// is made once more, and said on the test's output; any other failure, or
// a second one, is the test's.

#include <cstdio>
#include <string>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::testkit {

struct StartedProgram {
  win32::UniqueHandle process;  // empty also for a Unix program, which Wine runs without one
  win32::UniqueHandle thread;
  DWORD id = 0;
  DWORD error = ERROR_SUCCESS;  // why it did not start
  bool Started() const { return error == ERROR_SUCCESS; }
};

// `application` and `directory` as CreateProcessW takes them (nullptr: from
// the command line, the caller's).
inline StartedProgram StartProgram(const std::wstring& command_line, const wchar_t* directory = nullptr,
                                   const wchar_t* application = nullptr) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  for (int attempt = 0;; ++attempt) {
    std::wstring writable = command_line;
    if (CreateProcessW(application, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &info)) {
      return {win32::UniqueHandle(info.hProcess), win32::UniqueHandle(info.hThread), info.dwProcessId};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt > 0) return {{}, {}, 0, error};
    std::printf("Wine could not start %s (ERROR_INTERNAL_ERROR): starting it once more\n",
                win32::Narrow(command_line).c_str());
  }
}

}  // namespace duviradi::testkit
