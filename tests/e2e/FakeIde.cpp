// A stand-in for the IDE. Each run appends one line to the record file named
// by FAKEIDE_RECORD: its build id, the tick count at its start and its full
// command line (UTF-8), separated by tabs.
// The script named by FAKEIDE_SCRIPT holds one line per run, "STATUS
// [ACTION ARG]...": the run exits with STATUS after the actions:
//   drop-pending ID   copy this program beside itself as duviradi.new.exe,
//                     marked with the build id ID
//   sleep MS          wait that long
//   log FILE N        append N numbered lines to FILE, shared with others
//   broadcast         send a message to every top-level window and wait
//                     for all of them to answer, as installers do
//   startup FILE      write how it was asked to show its window: the
//                     STARTUPINFO flags and show mode, "FLAGS SHOW"
//   parent-modules FILE
//                     write the libraries loaded in the process that
//                     started it, lower case, one a line
// A run with no script line exits with 0. A stand-in whose build id is
// named by FAKEIDE_CRASH_BUILD ends at once with an access violation's
// status, whatever its line: a broken build, whichever run it is.

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/BuildMarker.h"

// Needs <windows.h>, which the headers above bring.
#include <tlhelp32.h>

namespace {

using duviradi::win32::Narrow;
using duviradi::win32::Widen;

std::wstring Variable(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD length = GetEnvironmentVariableW(name, value, 4096);
  return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

std::wstring OwnPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void AppendShared(const std::wstring& path, const std::string& text) {
  const duviradi::win32::UniqueFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::size_t CountLines(const std::wstring& path) {
  const std::string text = ReadFile(path);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

DWORD ParentProcessId() {
  const duviradi::win32::UniqueFileHandle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(processes.Get(), &entry); more; more = Process32NextW(processes.Get(), &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) return entry.th32ParentProcessID;
  }
  return 0;
}

std::string ModulesOf(DWORD process_id) {
  const duviradi::win32::UniqueFileHandle modules(
      CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, process_id));
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  std::string names;
  for (BOOL more = Module32FirstW(modules.Get(), &entry); more; more = Module32NextW(modules.Get(), &entry)) {
    std::wstring name = entry.szModule;
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
    names += Narrow(name) + "\n";
  }
  return names;
}

}  // namespace

int main() {
  const DWORD started = GetTickCount();
  const std::wstring own_path = OwnPath();
  const std::string own_bytes = ReadFile(own_path);
  const std::wstring record = Variable(L"FAKEIDE_RECORD");
  std::size_t run = 0;
  if (!record.empty()) {
    // Stand-ins started together count and append one at a time: Wine
    // appends at the end it saw, so two appends at once can lose a line.
    const duviradi::win32::UniqueHandle turn(CreateMutexW(nullptr, FALSE, L"Local\\DuvirADI.FakeIde.Record"));
    if (turn) WaitForSingleObject(turn.Get(), 10000);
    run = CountLines(record);
    AppendShared(record, duviradi::testkit::BuildIdOf(own_bytes) + "\t" + std::to_string(started) + "\t" +
                             Narrow(GetCommandLineW()) + "\n");
    if (turn) ReleaseMutex(turn.Get());
  }

  const std::wstring crash_build = Variable(L"FAKEIDE_CRASH_BUILD");
  if (!crash_build.empty() && Narrow(crash_build) == duviradi::testkit::BuildIdOf(own_bytes)) {
    return static_cast<int>(0xC0000005u);
  }

  std::string line;
  const std::wstring script_path = Variable(L"FAKEIDE_SCRIPT");
  if (!script_path.empty()) {
    std::istringstream script(ReadFile(script_path));
    std::vector<std::string> lines;
    for (std::string next; std::getline(script, next);) lines.push_back(next);
    if (run < lines.size()) line = lines[run];
  }
  std::istringstream words(line);
  unsigned long status = 0;
  words >> status;
  std::string action;
  while (words >> action) {
    if (action == "drop-pending") {
      std::string id;
      words >> id;
      const std::wstring directory = own_path.substr(0, own_path.find_last_of(L"\\/") + 1);
      std::ofstream pending((directory + L"duviradi.new.exe").c_str(), std::ios::binary);
      pending << duviradi::testkit::WithBuildId(own_bytes, id);
    } else if (action == "sleep") {
      DWORD milliseconds = 0;
      words >> milliseconds;
      Sleep(milliseconds);
    } else if (action == "signal") {
      // Tells a waiting test "now": the named event it made.
      std::string name;
      words >> name;
      const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, Widen(name).c_str());
      if (event != nullptr) {
        SetEvent(event);
        CloseHandle(event);
      }
    } else if (action == "startup") {
      std::string file;
      words >> file;
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      GetStartupInfoW(&startup);
      std::ofstream((Widen(file)).c_str()) << startup.dwFlags << " " << startup.wShowWindow;
    } else if (action == "parent-modules") {
      std::string file;
      words >> file;
      std::ofstream(Widen(file).c_str(), std::ios::binary) << ModulesOf(ParentProcessId());
    } else if (action == "thread") {
      // The id of the IDE's first thread, for a test that looks for it after the end.
      std::string file;
      words >> file;
      std::ofstream(Widen(file).c_str()) << GetCurrentThreadId();
    } else if (action == "semaphore") {
      // Whether a handle value names an inherited semaphore here: its count
      // before this release, or "none".
      unsigned long long value = 0;
      std::string file;
      words >> value >> file;
      LONG count = 0;
      const bool released = ReleaseSemaphore(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value)), 1, &count);
      std::ofstream(Widen(file).c_str()) << (released ? std::to_string(count) : "none");
    } else if (action == "broadcast") {
      SendMessageW(HWND_BROADCAST, WM_NULL, 0, 0);
    } else if (action == "log") {
      std::string file;
      int count = 0;
      words >> file >> count;
      for (int i = 0; i < count; ++i) AppendShared(Widen(file), "ide line " + std::to_string(i) + "\r\n");
    }
  }
  return static_cast<int>(status);
}
