#include "tests/e2e/LauncherHarness.h"

#include <shlobj.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/BuildMarker.h"
#include "tests/support/StartProgram.h"
#include "tests/support/TimingRoom.h"
#include "tests/support/WinePath.h"

namespace duviradi::testkit {
namespace {

using win32::Narrow;
using win32::Widen;

// Binary mode keeps carriage returns and program images byte for byte. A file that cannot be
// opened reads as an empty string, so a caller cannot tell it from an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(Widen(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(Widen(path).c_str(), std::ios::binary);
  file << bytes;
}

// Depth first: a directory can only be removed once it is empty, so the contents go before the
// directory itself. Failures are passed over, and whatever could not be deleted stays behind along
// with the folders above it.
void RemoveTree(const std::wstring& directory) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = directory + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileW refuses a read-only file, and tests may leave some, so the attribute is
        // cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    // The search handle is closed before the directory is removed, since an open search can keep
    // the directory in use.
    FindClose(search);
  }
  RemoveDirectoryW(directory.c_str());
}

std::string Backslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

// The samples mark changes of visibility, not every look, so one visible sample is enough. A
// splash that came and went between two looks is not in them.
bool LauncherResult::SplashEverVisible() const {
  for (const SplashSample& sample : splash) {
    if (sample.visible) return true;
  }
  return false;
}

std::vector<std::string> LauncherResult::CommandLines() const {
  std::vector<std::string> lines;
  for (const IdeRun& run : runs) lines.push_back(run.command_line);
  return lines;
}

std::vector<std::string> LauncherResult::DialogCaptions() const {
  std::vector<std::string> captions;
  for (const DialogEvent& event : dialogs) captions.push_back(event.dialog.caption);
  return captions;
}

std::string LauncherResult::DialogsSaid() const {
  std::string said;
  for (const DialogEvent& event : dialogs) said += event.dialog.caption + ": " + event.dialog.AllText() + "\n";
  return said;
}

// Compares full image paths without regard to case, so the same program started from another
// folder does not match. A window that has gone leaves the process id at 0, which cannot be opened
// and so gives false, as does a process that may not be queried.
bool IsWindowOfProgram(HWND window, const std::string& program) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  const win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  wchar_t image[MAX_PATH];
  DWORD length = MAX_PATH;
  if (!QueryFullProcessImageNameW(process.Get(), 0, image, &length)) return false;
  return _wcsicmp(image, Widen(program).c_str()) == 0;
}

bool SplashOfProgramVisible(const std::string& program) {
  // Passing the previous window as the second argument continues the search after it. This walks
  // through all top-level windows of the class, as several launchers may show a splash at once.
  for (HWND window = FindWindowExW(nullptr, nullptr, L"StartDuvirADI.Splash", nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, L"StartDuvirADI.Splash", nullptr)) {
    if (IsWindowVisible(window) && IsWindowOfProgram(window, program)) return true;
  }
  return false;
}

// Gives an empty id for bytes that do not start as a Windows program does, such as a missing file
// or one filled with plain text by a test.
std::string BuildOf(const std::string& bytes) {
  if (bytes.size() < 2 || bytes.compare(0, 2, "MZ") != 0) return "";
  return BuildIdOf(bytes);
}

std::string LocalAppData() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder);
  return Narrow(folder);
}

Sandbox::Sandbox(const std::string& name) {
  static int counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id and the counter keep test programs running side by side, and sandboxes within
  // one program, apart. With process 1234 and name "app", the first root ends in
  // "duviradi-e2e-1234-1\app". GetTempPathW already ends its path with a backslash.
  root_ = Narrow(temp) + "duviradi-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) +
          "\\" + name;
  const std::string parent = root_.substr(0, root_.rfind('\\'));
  // CreateDirectoryW makes one level at a time, so the numbered parent has to come before the
  // root.
  CreateDirectoryW(Widen(parent).c_str(), nullptr);
  CreateDirectoryW(Widen(root_).c_str(), nullptr);
}

// Removes the numbered parent, not just the root, so anything a test put beside the root goes too.
// Programs still running from the folder would keep their files from being deleted.
Sandbox::~Sandbox() { RemoveTree(Widen(root_.substr(0, root_.rfind('\\')))); }

std::string Sandbox::Path(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "\\" + Backslashes(relative);
}

void Sandbox::MakeDirectory(const std::string& relative) {
  std::string path = Path(relative);
  // Creates one directory at each backslash past the root and one at the end of the path: "a/b"
  // makes root\a, then root\a\b. Levels that exist already just fail to be created, which does no
  // harm. An empty path starts beyond the end and makes nothing.
  for (std::size_t at = root_.size() + 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '\\') CreateDirectoryW(Widen(path.substr(0, at)).c_str(), nullptr);
  }
}

void Sandbox::WriteFile(const std::string& relative, const std::string& content) {
  const std::string path = Backslashes(relative);
  const auto last = path.rfind('\\');
  if (last != std::string::npos) MakeDirectory(path.substr(0, last));
  WriteBytes(Path(relative), content);
}

std::string Sandbox::ReadFile(const std::string& relative) const { return ReadBytes(Path(relative)); }

bool Sandbox::Exists(const std::string& relative) const {
  return GetFileAttributesW(Widen(Path(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> Sandbox::List(const std::string& relative) const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Widen(Path(relative) + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The order in which a search returns names depends on the file system; sorting lets tests
  // compare the list with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

// Sets only the last write time, counted back from now; creation and access times stay as they
// are.
void Sandbox::Age(const std::string& relative, int days) {
  const win32::UniqueFileHandle file(CreateFileW(Widen(Path(relative)).c_str(), FILE_WRITE_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                 nullptr));
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER value{{now.dwLowDateTime, now.dwHighDateTime}};
  // File times count in units of 100 nanoseconds, ten million to the second. Two days take off 2 *
  // 24 * 3600 * 10000000 = 1728000000000 units. The cast comes first so that the product is worked
  // out in 64 bits.
  value.QuadPart -= static_cast<ULONGLONG>(days) * 24 * 3600 * 10000000ULL;
  const FILETIME then{value.LowPart, value.HighPart};
  SetFileTime(file.Get(), nullptr, nullptr, &then);
}

void Sandbox::InstallLauncher(const std::string& folder, const std::string& program) {
  MakeDirectory(folder);
  CopyFileW(Widen(WinePath(program)).c_str(),
            Widen(Path(folder.empty() ? "startduviradi.exe" : folder + "\\startduviradi.exe")).c_str(), FALSE);
}

void Sandbox::InstallIde(const std::string& folder, const std::string& build, const std::string& name) {
  std::string bytes = ReadBytes(WinePath(DUVIRADI_FAKE_IDE_EXE));
  if (build != "original") bytes = WithBuildId(bytes, build);
  WriteFile(folder.empty() ? name : folder + "\\" + name, bytes);
}

void Sandbox::Script(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  WriteFile("ide-script.txt", text);
}

namespace {

// The stand-in's files and the run's own variables, set for as long as it lives.
class RunEnvironment {
 public:
  // Changes this test process's own environment, which the launcher inherits and passes on. The
  // object must therefore exist before the launcher starts.
  RunEnvironment(const Sandbox& sandbox, const std::map<std::string, std::string>& extra) {
    variables_ = {
        {"FAKEIDE_RECORD", sandbox.Path("ide-record.txt")},
        {"FAKEIDE_SCRIPT", sandbox.Path("ide-script.txt")},
        {"startduviradi*_debuglog", ""},
    };
    // The test's own variables come last, so they win over the defaults of the same name. An empty
    // value removes the variable instead of setting it.
    for (const auto& [name, value] : extra) variables_[name] = value;
    for (const auto& [name, value] : variables_) {
      SetEnvironmentVariableW(Widen(name).c_str(), value.empty() ? nullptr : Widen(value).c_str());
    }
    DeleteFileW(Widen(sandbox.Path("ide-record.txt")).c_str());
  }
  ~RunEnvironment() {
    // The variables are removed, not put back to the values they had before the run.
    for (const auto& [name, value] : variables_) SetEnvironmentVariableW(Widen(name).c_str(), nullptr);
  }

 private:
  std::map<std::string, std::string> variables_;
};

struct StartedLauncher {
  win32::UniqueHandle process;
  win32::UniqueHandle thread;
  DWORD id = 0;
};

StartedLauncher StartLauncher(const Sandbox& sandbox, const std::string& arguments, const RunOptions& options) {
  const std::string relative =
      options.launcher_folder.empty() ? "startduviradi.exe" : options.launcher_folder + "\\startduviradi.exe";
  // A root in the options changes only the path by which the launcher is started; the working
  // directory still comes from the sandbox.
  const std::string launcher = options.root.empty() ? sandbox.Path(relative) : options.root + "\\" + relative;
  const std::wstring command_line = Widen("\"" + launcher + "\"" + (arguments.empty() ? "" : " " + arguments));
  const std::wstring directory = Widen(sandbox.Path(options.working_directory));
  testkit::StartedProgram started = testkit::StartProgram(command_line, directory.c_str());
  if (!started.Started()) {
    throw std::runtime_error("cannot start the launcher: " + win32::SystemErrorText(started.error));
  }
  return {std::move(started.process), std::move(started.thread), started.id};
}

// Meant for a process that has ended: for one still running, Windows reports the placeholder 259.
std::uint32_t ExitCodeOf(const win32::UniqueHandle& process) {
  DWORD exit_code = 0;
  GetExitCodeProcess(process.Get(), &exit_code);
  return exit_code;
}

}  // namespace

// Splits at the first two tabs only, so tabs within the command line survive. A line of b2, 5000
// and "ide.exe" /x, parted by tabs, gives build "b2", tick 5000 and the rest as the command line.
// Without a record file the list is empty.
std::vector<IdeRun> Sandbox::ReadRecord(const std::string& relative) const {
  std::vector<IdeRun> runs;
  std::istringstream record(ReadFile(relative));
  for (std::string line; std::getline(record, line);) {
    const auto first = line.find('\t');
    const auto second = line.find('\t', first + 1);
    runs.push_back({line.substr(0, first),
                    static_cast<std::uint32_t>(std::stoul(line.substr(first + 1, second - first - 1))),
                    line.substr(second + 1)});
  }
  return runs;
}

namespace {

// A window that tells of a wait (for the folder another launcher holds):
// it goes on its own.
bool IsToldWait(const DialogSeen& dialog) {
  return dialog.caption == "Information" && dialog.ButtonCaptions() == std::vector<std::string>{"Stop"};
}

// The launcher's dialog that waits for an answer; a told wait is passed
// over unless asked for.
std::optional<DialogSeen> FindQuestion(DWORD process_id, bool see_told_waits) {
  std::optional<DialogSeen> dialog = FindDialog(process_id);
  if (dialog && IsToldWait(*dialog) && !see_told_waits) return std::nullopt;
  return dialog;
}

// One launcher under watch: how its dialogs are met, and what was seen.
struct Watched {
  StartedLauncher launcher;
  // Empty: a question is left standing (the launcher is ended at the
  // time-out, its dialog noted).
  DialogAnswer answer;
  bool see_told_waits = false;
  bool sample_splash = false;
  std::function<bool()> kill_when;

  bool ended = false;
  bool timed_out = false;
  bool killed = false;
  std::optional<DialogSeen> standing;  // the dialog it showed when ended at the time-out
  std::vector<DialogEvent> dialogs;
  std::vector<SplashSample> splash;
  bool splash_visible = false;
  // When each dialog window was last dealt with. A window missing here has not been answered yet,
  // which decides whether the answer function is asked.
  std::map<HWND, DWORD> pressed_at;

  // Notes changes only: looks that find hidden, visible, visible, hidden leave two samples, one
  // for appearing and one for going.
  void SampleSplash() {
    if (!sample_splash) return;
    const auto window = FindWindowOfClass(launcher.id, L"StartDuvirADI.Splash");
    const bool visible = window && window->visible;
    if (visible != splash_visible || (visible && splash.empty())) {
      splash.push_back({GetTickCount(), visible, window.value_or(WindowSeen{})});
      splash_visible = visible;
    }
  }
  // The reason is this launcher's own killed or timed_out flag. TerminateProcess returns before
  // the process is gone, hence the wait: the exit code is read later, and the sandbox's files can
  // only be deleted once it has ended.
  void End(bool& reason) {
    TerminateProcess(launcher.process.Get(), 255);
    WaitForSingleObject(launcher.process.Get(), 5000);
    reason = true;
    ended = true;
  }
};

// The one watch over running launchers: every 20 ms each one still running
// is looked at. It is ended where its kill_when or the time-out says, and
// its questions are answered; a question seen for the first time is
// answered once `may_answer(i)` allows (the crowd waits for the others).
void WatchUntilAllEnd(std::vector<Watched>& watched, std::uint32_t timeout_ms,
                      const std::function<bool(std::size_t)>& may_answer = {}) {
  const DWORD started = GetTickCount();
  for (std::size_t running = watched.size(); running > 0;) {
    Sleep(20);
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    const bool over_time = GetTickCount() - started > timeout_ms;
    for (std::size_t i = 0; i < watched.size(); ++i) {
      Watched& one = watched[i];
      if (one.ended) continue;
      const bool exited = WaitForSingleObject(one.launcher.process.Get(), 0) != WAIT_TIMEOUT;
      one.SampleSplash();
      // An exit of its own comes first, so a launcher that finished just before the limit counts
      // neither as killed nor as timed out.
      if (exited) {
        one.ended = true;
      } else if (one.kill_when && one.kill_when()) {
        one.End(one.killed);
      } else if (over_time) {
        // Looked for before the process is ended, because its windows vanish with it.
        one.standing = FindDialog(one.launcher.id);
        one.End(one.timed_out);
      }
      if (one.ended) {
        --running;
        continue;
      }
      if (!one.answer) continue;
      auto dialog = FindQuestion(one.launcher.id, one.see_told_waits);
      if (!dialog) continue;
      const auto earlier = one.pressed_at.find(dialog->window);
      // A pressed dialog gets a second to close. If it still stands after that, the same button is
      // pressed again, without asking the answer function or noting the dialog a second time.
      if (earlier != one.pressed_at.end() && GetTickCount() - earlier->second < 1000) continue;
      if (earlier == one.pressed_at.end()) {
        if (may_answer && !may_answer(i)) continue;
        // Give the dialog time to settle before reading it. The splash hides
        // once the dialog waits for its answer (the application's idle),
        // which comes later on a loaded machine: it is given the span after
        // which Windows would call the launcher not responding.
        Sleep(300);
        one.SampleSplash();
        for (const DWORD asked = GetTickCount(); one.splash_visible && GetTickCount() - asked < kNotRespondingMs;) {
          Sleep(20);
          one.SampleSplash();
        }
        // Read again, since the dialog may have closed or changed its text while it settled; the
        // answer is then based on what stands there now.
        dialog = FindQuestion(one.launcher.id, one.see_told_waits);
        if (!dialog) continue;
        one.dialogs.push_back({*dialog, one.answer(*dialog), one.splash_visible, GetTickCount() - started});
      }
      // A dialog to be left standing is noted but not pressed, so the launcher stays until the
      // time-out or kill_when ends it, unless it goes on by itself.
      if (one.dialogs.back().pressed != kLeaveStanding) PressButton(*dialog, one.dialogs.back().pressed);
      one.pressed_at[dialog->window] = GetTickCount();
    }
  }
}

// The answer a run gives where the test names none: the first button.
DialogAnswer OrFirstButton(const DialogAnswer& answer) {
  if (answer) return answer;
  // Without any buttons, the id 2 is sent instead.
  return [](const DialogSeen& dialog) { return dialog.buttons.empty() ? 2 : dialog.buttons.front().id; };
}

}  // namespace

LauncherResult Sandbox::Run(const std::string& arguments, const DialogAnswer& answer, const RunOptions& options) {
  const RunEnvironment environment(*this, options.environment);
  LauncherResult result;
  result.launched_tick = GetTickCount();
  std::vector<Watched> watched(1);
  Watched& one = watched.front();
  one.launcher = StartLauncher(*this, arguments, options);
  one.answer = OrFirstButton(answer);
  one.see_told_waits = options.see_told_waits;
  one.sample_splash = true;
  one.kill_when = options.kill_when;
  WatchUntilAllEnd(watched, options.timeout_ms);
  // The handle is still open, so the code can be read after the end. A launcher ended by the watch
  // gives 255.
  result.exit_code = ExitCodeOf(one.launcher.process);
  result.timed_out = one.timed_out;
  result.killed = one.killed;
  result.dialogs = std::move(one.dialogs);
  result.splash = std::move(one.splash);
  result.runs = ReadRecord();
  return result;
}

// No answers are set, so any dialog stays up until the time-out and is then counted. Launchers at
// odd places start through the other root: of three, only the second does. If that root is empty,
// all start from the sandbox path.
TogetherResult Sandbox::RunTogether(int count, const std::string& arguments, std::uint32_t timeout_ms,
                                    const std::string& other_root) {
  const RunEnvironment environment(*this, {});
  std::vector<Watched> watched(count);
  for (int i = 0; i < count; ++i) {
    RunOptions options;
    if (i % 2 == 1) options.root = other_root;
    watched[i].launcher = StartLauncher(*this, arguments, options);
  }
  WatchUntilAllEnd(watched, timeout_ms);
  TogetherResult result;
  for (const Watched& one : watched) {
    if (one.timed_out) {
      // Only a dialog (or a hang) keeps a launcher this long.
      ++result.stuck;
      if (one.standing) {
        ++result.dialogs;
        result.dialog_texts.push_back(one.standing->caption + ": " + one.standing->AllText());
      }
    }
    result.exit_codes.push_back(ExitCodeOf(one.launcher.process));
  }
  result.runs = ReadRecord();
  return result;
}

std::size_t CrowdResult::DialogCount() const {
  std::size_t count = 0;
  for (const auto& seen : dialogs) count += seen.size();
  return count;
}

CrowdResult Sandbox::RunCrowd(const std::vector<std::string>& arguments, const std::function<void()>& started,
                              const DialogAnswer& answer, std::uint32_t timeout_ms) {
  const RunEnvironment environment(*this, {});
  // Sized once and not resized afterwards, because the check below holds a reference to it while
  // the watch runs.
  std::vector<Watched> watched(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    watched[i].launcher = StartLauncher(*this, arguments[i], {});
    watched[i].answer = OrFirstButton(answer);
  }
  if (started) started();
  // Whether every launcher but `asking` that still runs waits for the
  // folder, telling so: a question answered then serves them all, however
  // fast each one came.
  const auto others_wait = [&watched](std::size_t asking) {
    // Launchers that have ended do not count, so the last one running may always be answered. One
    // that shows no dialog yet, or a question of its own, holds the answer back until a later
    // look.
    for (std::size_t j = 0; j < watched.size(); ++j) {
      if (j == asking || watched[j].ended) continue;
      const std::optional<DialogSeen> told = FindQuestion(watched[j].launcher.id, true);
      if (!told || !IsToldWait(*told)) return false;
    }
    return true;
  };
  WatchUntilAllEnd(watched, timeout_ms, others_wait);
  CrowdResult result;
  for (const Watched& one : watched) {
    if (one.timed_out) ++result.stuck;
    result.exit_codes.push_back(ExitCodeOf(one.launcher.process));
    // One list per launcher in starting order, empty for those that asked nothing, so that places
    // match those of the exit codes.
    std::vector<DialogSeen>& seen = result.dialogs.emplace_back();
    for (const DialogEvent& event : one.dialogs) seen.push_back(event.dialog);
  }
  result.runs = ReadRecord();
  return result;
}

}  // namespace duviradi::testkit
