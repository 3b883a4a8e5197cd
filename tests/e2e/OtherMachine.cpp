/*
 * Builds a second Wine prefix, with its own copy of the registry and links to this one's drives,
 * and runs programs there through generated shell scripts. Both sides talk through files in the
 * work folder: a script goes out as .sh and its exit status comes back as .status. The constructor
 * must have succeeded before Start is of use, and WaitForEnd reads the status of the last Start.
 */
#include "tests/e2e/OtherMachine.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowsHeaders.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/StartProgram.h"

namespace duviradi::testkit {
namespace {

using win32::Narrow;
using win32::Widen;

// Wine's own export: the Unix name of a path on one of its drives.
std::string UnixPathOf(const std::string& path) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  const auto to_unix = win32::ProcAddress<ToUnix>(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  if (to_unix == nullptr) return "";
  char* unix_path = to_unix(Widen(path).c_str());
  if (unix_path == nullptr) return "";
  std::string result = unix_path;
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

// A quote inside the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string VariableOf(const wchar_t* name) { return Narrow(EnvironmentVariable(name)); }

bool Exists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Content(const std::string& path) {
  std::ifstream file(Widen(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

OtherMachine::OtherMachine(const std::string& work_folder)
    : work_folder_(work_folder), unix_work_folder_(UnixPathOf(work_folder)) {
  const std::string this_prefix = VariableOf(L"WINEPREFIX");
  if (unix_work_folder_.empty() || this_prefix.empty()) return;
  // The process id keeps test processes running side by side out of each other's prefix. The
  // script copies from the old $WINEPREFIX before exporting the new one, and its closing true
  // makes up_ tell of the copying and linking, not of the rundll32 run.
  prefix_ = this_prefix + ".machine-" + std::to_string(GetCurrentProcessId());
  // The registry is the machine's own; the drives are this one's.
  up_ = RunScript("machine-up",
                  "b=" + Quoted(prefix_) +
                      "\n"
                      "rm -rf \"$b\" && mkdir \"$b\" && cp \"$WINEPREFIX\"/*.reg \"$b\"/ &&\n"
                      "  { cp \"$WINEPREFIX/.update-timestamp\" \"$b\"/ 2>/dev/null || true; } &&\n"
                      "  ln -s \"$WINEPREFIX/drive_c\" \"$b/drive_c\" && ln -s \"$WINEPREFIX/dosdevices\" "
                      "\"$b/dosdevices\" || exit 1\n"
                      "export WINEPREFIX=\"$b\"\n"
                      "/usr/lib/wine/wineserver -p60\n"
                      "/usr/lib/wine/wine64 rundll32.exe user32.dll,GetDesktopWindow\ntrue\n",
                  120000);
}

OtherMachine::~OtherMachine() {
  // Empty when the constructor gave up early. Otherwise it was set before the script ran, so a
  // half-made prefix is removed too; rm deletes the links to the drives, not what they lead to.
  if (prefix_.empty()) return;
  RunScript("machine-down",
            "WINEPREFIX=" + Quoted(prefix_) + " /usr/lib/wine/wineserver -k\nrm -rf " + Quoted(prefix_) + "\n", 30000);
}

bool OtherMachine::RunScript(const std::string& name, const std::string& body, std::uint32_t timeout_ms) const {
  const std::string status = work_folder_ + "\\" + name + ".status";
  const std::string unix_status = unix_work_folder_ + "/" + name + ".status";
  {
    // The block closes the file before sh reads it. The body runs in a subshell, so an exit 1 in
    // it still reaches the line that writes the status, and the rename from .part lets the waiting
    // side see only a finished file.
    std::ofstream script(Widen(work_folder_ + "\\" + name + ".sh").c_str(), std::ios::binary);
    // The programs' output would go nowhere: none is kept open by a server.
    script << "exec </dev/null >/dev/null 2>&1\n(\n"
           << body << ")\necho $? >" << Quoted(unix_status + ".part") << " && mv " << Quoted(unix_status + ".part")
           << " " << Quoted(unix_status) << "\n";
  }
  // A status left by an earlier script of this name would end the wait at once.
  DeleteFileW(Widen(status).c_str());
  // A Unix program given to CreateProcess runs as one: Wine forks and execs it.
  if (!testkit::StartProgram(Widen("sh " + unix_work_folder_ + "/" + name + ".sh"), nullptr, L"Z:\\bin\\sh")
           .Started()) {
    return false;
  }
  if (timeout_ms == 0) return true;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  for (const DWORD began = GetTickCount(); !Exists(status); Sleep(50)) {
    if (GetTickCount() - began > timeout_ms) return false;
  }
  return Content(status).rfind("0", 0) == 0;
}

void OtherMachine::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment) {
  std::string body = "export WINEPREFIX=" + Quoted(prefix_) + "\n";
  for (const auto& [name, value] : environment) body += "export " + name + "=" + Quoted(value) + "\n";
  body += "/usr/lib/wine/wine64 " + Quoted(program);
  for (const std::string& argument : arguments) body += " " + Quoted(argument);
  body += "\n";
  // A time-out of 0 means no waiting; a failed start shows later, when WaitForEnd finds no status.
  RunScript("machine-run", body, 0);
}

std::optional<std::uint32_t> OtherMachine::WaitForEnd(std::uint32_t timeout_ms) const {
  const std::string status = work_folder_ + "\\machine-run.status";
  for (const DWORD began = GetTickCount(); !Exists(status); Sleep(50)) {
    if (GetTickCount() - began > timeout_ms) return std::nullopt;
  }
  // Unix keeps eight bits of an exit status, so this lies between 0 and 255.
  return static_cast<std::uint32_t>(std::stoul(Content(status)));
}

}  // namespace duviradi::testkit
