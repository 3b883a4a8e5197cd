#include "tests/e2e/LauncherHarness.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/BuildMarker.h"
#include "tests/support/TimingRoom.h"
#include "tests/support/WinePath.h"

namespace duviradi::testkit {
namespace {

using win32::Narrow;
using win32::Widen;

// A file that can't be opened gives an empty string, not an error; BuildOf and ReadRecord turn
// that into "no build" and "no runs". Binary mode keeps the bytes of a program unchanged.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(Widen(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces a file that exists. The folder must be there already, which Sandbox::WriteFile sees to.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(Widen(path).c_str(), std::ios::binary);
  file << bytes;
}

// Works depth first, because RemoveDirectoryW removes only an empty folder. Failures are passed
// over: a file still in use stays, and so do the folders above it.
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
        // DeleteFileW refuses a read-only file, and tests do mark builds read-only.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    // The search holds the folder open, so it has to be closed before the folder can be removed.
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

bool IsWindowOfProgram(HWND window, const std::string& program) {
  // Stays 0 when the window has gone in the meantime; OpenProcess then fails and the answer is
  // false.
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  const win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  wchar_t image[MAX_PATH];
  DWORD length = MAX_PATH;
  if (!QueryFullProcessImageNameW(process.Get(), 0, image, &length)) return false;
  // Compares whole paths without regard to case, so the same file name in another sandbox does not
  // match.
  return _wcsicmp(image, Widen(program).c_str()) == 0;
}

bool SplashOfProgramVisible(const std::string& program) {
  // A null parent searches the top-level windows, and passing the last hit as the second argument
  // continues behind it. Other launchers' splashes are stepped over this way until one of
  // `program` is found.
  for (HWND window = FindWindowExW(nullptr, nullptr, L"StartDuvirADI.Splash", nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, L"StartDuvirADI.Splash", nullptr)) {
    if (IsWindowVisible(window) && IsWindowOfProgram(window, program)) return true;
  }
  return false;
}

std::string BuildOf(const std::string& bytes) {
  // Text, a truncated file or a missing one (read as "") has no MZ header and is turned away
  // before the id is looked for.
  if (bytes.size() < 2 || bytes.compare(0, 2, "MZ") != 0) return "";
  return BuildIdOf(bytes);
}

std::string LocalAppData() {
  // The buffer starts zeroed and the result isn't checked, so a failed call gives "".
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder);
  return Narrow(folder);
}

Sandbox::Sandbox(const std::string& name) {
  static int counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test processes running side by side apart, the counter the sandboxes
  // within one process. The second sandbox of process 1234 is duviradi-e2e-1234-2\sandbox; `name`
  // is a level of its own below the unique folder.
  root_ = Narrow(temp) + "duviradi-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) +
          "\\" + name;
  const std::string parent = root_.substr(0, root_.rfind('\\'));
  // CreateDirectoryW makes one level at a time, so the unique folder comes before the named one.
  CreateDirectoryW(Widen(parent).c_str(), nullptr);
  CreateDirectoryW(Widen(root_).c_str(), nullptr);
}

// Removes the unique parent folder, not just root_, which would leave an empty folder behind for
// each sandbox.
Sandbox::~Sandbox() { RemoveTree(Widen(root_.substr(0, root_.rfind('\\')))); }

std::string Sandbox::Path(const std::string& relative) const {
  // An empty path gives the root without a trailing backslash. Slashes are turned round, so
  // "app/duviradi.exe" and "app\duviradi.exe" name the same file.
  return relative.empty() ? root_ : root_ + "\\" + Backslashes(relative);
}

void Sandbox::MakeDirectory(const std::string& relative) {
  std::string path = Path(relative);
  // Starts behind the root and its backslash and creates a folder at each further backslash and at
  // the end: "a\b" makes root\a, then root\a\b. For an empty path the start lies past the end and
  // nothing is done. A folder that exists makes the call fail, which is harmless here.
  for (std::size_t at = root_.size() + 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '\\') CreateDirectoryW(Widen(path.substr(0, at)).c_str(), nullptr);
  }
}

void Sandbox::WriteFile(const std::string& relative, const std::string& content) {
  const std::string path = Backslashes(relative);
  const auto last = path.rfind('\\');
  // A bare file name has no backslash and goes straight into the root.
  if (last != std::string::npos) MakeDirectory(path.substr(0, last));
  WriteBytes(Path(relative), content);
}

std::string Sandbox::ReadFile(const std::string& relative) const { return ReadBytes(Path(relative)); }

bool Sandbox::Exists(const std::string& relative) const {
  // True for folders as well as files.
  return GetFileAttributesW(Widen(Path(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> Sandbox::List(const std::string& relative) const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Widen(Path(relative) + "\\*").c_str(), &found);
  // A missing folder gives an empty list, the same as an empty one.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The search order depends on the file system; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

void Sandbox::Age(const std::string& relative, int days) {
  // The right to write attributes is all SetFileTime needs. Opened without the backup flag, this
  // works on files, not folders.
  const win32::UniqueFileHandle file(CreateFileW(Widen(Path(relative)).c_str(), FILE_WRITE_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                 nullptr));
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER value{{now.dwLowDateTime, now.dwHighDateTime}};
  // File times count steps of 100 ns, 10,000,000 to the second, so 2 days take off
  // 1,728,000,000,000. The cast comes first so that the whole product is computed in 64 bits.
  value.QuadPart -= static_cast<ULONGLONG>(days) * 24 * 3600 * 10000000ULL;
  const FILETIME then{value.LowPart, value.HighPart};
  SetFileTime(file.Get(), nullptr, nullptr, &then);
}

void Sandbox::InstallLauncher(const std::string& folder, const std::string& program) {
  MakeDirectory(folder);
  // FALSE lets the copy replace a launcher installed earlier.
  CopyFileW(Widen(WinePath(program)).c_str(),
            Widen(Path(folder.empty() ? "startduviradi.exe" : folder + "\\startduviradi.exe")).c_str(), FALSE);
}

void Sandbox::InstallIde(const std::string& folder, const std::string& build, const std::string& name) {
  std::string bytes = ReadBytes(WinePath(DUVIRADI_FAKE_IDE_EXE));
  // Other ids are patched into the bytes, which lets BuildOf tell copies of one program apart
  // after the launcher has renamed them.
  if (build != "original") bytes = WithBuildId(bytes, build);
  WriteFile(folder.empty() ? name : folder + "\\" + name, bytes);
}

void Sandbox::Script(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // Replaces the whole script, so lines from an earlier call don't linger.
  WriteFile("ide-script.txt", text);
}

namespace {

// The stand-in's files and the run's own variables, set for as long as it lives.
class RunEnvironment {
 public:
  RunEnvironment(const Sandbox& sandbox, const std::map<std::string, std::string>& extra) {
    variables_ = {
        {"FAKEIDE_RECORD", sandbox.Path("ide-record.txt")},
        {"FAKEIDE_SCRIPT", sandbox.Path("ide-script.txt")},
        {"startduviradi*_debuglog", ""},
    };
    // Comes after the defaults, so a test's own value wins over them.
    for (const auto& [name, value] : extra) variables_[name] = value;
    for (const auto& [name, value] : variables_) {
      // Null removes a variable, so an entry with an empty value means "not set during this run".
      SetEnvironmentVariableW(Widen(name).c_str(), value.empty() ? nullptr : Widen(value).c_str());
    }
    // The record of an earlier run would otherwise be counted as part of this one.
    DeleteFileW(Widen(sandbox.Path("ide-record.txt")).c_str());
  }
  ~RunEnvironment() {
    // Removes the variables; values they had before the run are not put back.
    for (const auto& [name, value] : variables_) SetEnvironmentVariableW(Widen(name).c_str(), nullptr);
  }

 private:
  std::map<std::string, std::string> variables_;
};

// Owns both handles. While the process handle is open, the exit code can be read after the end and
// Windows won't give the id to another process, so finding dialogs by id stays reliable.
struct StartedLauncher {
  win32::UniqueHandle process;
  win32::UniqueHandle thread;
  DWORD id = 0;
};

StartedLauncher StartLauncher(const Sandbox& sandbox, const std::string& arguments, const RunOptions& options) {
  const std::string relative =
      options.launcher_folder.empty() ? "startduviradi.exe" : options.launcher_folder + "\\startduviradi.exe";
  // `root` changes only the path the launcher is started by; the working directory is still named
  // through the sandbox's own root.
  const std::string launcher = options.root.empty() ? sandbox.Path(relative) : options.root + "\\" + relative;
  // The quotes keep a path with blanks in one piece. The string can't be const, since
  // CreateProcessW may write into its buffer.
  std::wstring command_line = Widen("\"" + launcher + "\"" + (arguments.empty() ? "" : " " + arguments));
  const std::wstring directory = Widen(sandbox.Path(options.working_directory));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Wine reports ERROR_INTERNAL_ERROR when the new process ended before
  // its start-up was done (ntdll's NtCreateUserProcess): Wine's own loader
  // failing under load, before a line of the launcher ran. That start is
  // made once more; any other failure, or a second one, is the test's.
  for (int attempt = 0;; ++attempt) {
    if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                       &info)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt > 0) {
      throw std::runtime_error("cannot start the launcher: " + win32::SystemErrorText(error));
    }
    std::printf("Wine could not start the launcher (ERROR_INTERNAL_ERROR): starting it once more\n");
  }
  return {win32::UniqueHandle(info.hProcess), win32::UniqueHandle(info.hThread), info.dwProcessId};
}

// Callers wait for the end first: a process still running would report STILL_ACTIVE (259) as its
// code.
std::uint32_t ExitCodeOf(const win32::UniqueHandle& process) {
  DWORD exit_code = 0;
  GetExitCodeProcess(process.Get(), &exit_code);
  return exit_code;
}

}  // namespace

std::vector<IdeRun> Sandbox::ReadRecord() const {
  std::vector<IdeRun> runs;
  std::istringstream record(ReadFile("ide-record.txt"));
  for (std::string line; std::getline(record, line);) {
    // Only the first two tabs divide a line, so the command line may hold tabs itself. With "new",
    // a tab, "5000" and a tab, first is 3 and second 8, and the number is the 4 characters from
    // position 4. A middle field that is no number makes stoul throw.
    const auto first = line.find('\t');
    const auto second = line.find('\t', first + 1);
    runs.push_back({line.substr(0, first),
                    static_cast<std::uint32_t>(std::stoul(line.substr(first + 1, second - first - 1))),
                    line.substr(second + 1)});
  }
  return runs;
}

LauncherResult Sandbox::Run(const std::string& arguments, const DialogAnswer& answer, const RunOptions& options) {
  // Must come before the start, as the launcher copies the environment when it is created, and it
  // lives until the record has been read.
  const RunEnvironment environment(*this, options.environment);
  LauncherResult result;
  result.launched_tick = GetTickCount();
  const StartedLauncher launcher = StartLauncher(*this, arguments, options);
  WatchUntilEnd(launcher.process.Get(), launcher.id, answer, options, result);
  result.exit_code = ExitCodeOf(launcher.process);
  result.runs = ReadRecord();
  return result;
}

TogetherResult Sandbox::RunTogether(int count, const std::string& arguments, std::uint32_t timeout_ms,
                                    const std::string& other_root) {
  const RunEnvironment environment(*this, {});
  std::vector<StartedLauncher> launchers;
  for (int i = 0; i < count; ++i) {
    RunOptions options;
    // Launchers 1, 3, 5 and so on take the other name; when that is empty, they use the sandbox's
    // path like the rest.
    if (i % 2 == 1) options.root = other_root;
    launchers.push_back(StartLauncher(*this, arguments, options));
  }
  TogetherResult result;
  const DWORD started = GetTickCount();
  for (const StartedLauncher& launcher : launchers) {
    const DWORD spent = GetTickCount() - started;
    // All launchers share one deadline: with 30000 ms allowed and 12000 spent on the first, the
    // second gets 18000. Once the time is used up, 0 merely checks whether the others have ended.
    const DWORD left = spent < timeout_ms ? timeout_ms - spent : 0;
    if (WaitForSingleObject(launcher.process.Get(), left) == WAIT_TIMEOUT) {
      // Only a dialog (or a hang) keeps a launcher this long.
      if (const auto dialog = FindDialog(launcher.id)) {
        // Read before the launcher is ended, because its windows go with it.
        ++result.dialogs;
        result.dialog_texts.push_back(dialog->caption + ": " + dialog->AllText());
      }
      ++result.stuck;
      TerminateProcess(launcher.process.Get(), 255);
      // TerminateProcess returns before the process is gone; without this wait the exit code might
      // not be 255 yet.
      WaitForSingleObject(launcher.process.Get(), 5000);
    }
    result.exit_codes.push_back(ExitCodeOf(launcher.process));
  }
  result.runs = ReadRecord();
  return result;
}

// The launcher's dialog that waits for an answer; a window that tells of a
// wait (one button, Stop) goes on its own and is passed over unless asked for.
namespace {

// The button list has to match exactly, so an Information dialog with any other buttons counts as
// a question.
bool IsToldWait(const DialogSeen& dialog) {
  return dialog.caption == "Information" && dialog.ButtonCaptions() == std::vector<std::string>{"Stop"};
}

std::optional<DialogSeen> FindQuestion(DWORD process_id, bool see_told_waits) {
  std::optional<DialogSeen> dialog = FindDialog(process_id);
  // Reported as no dialog at all, so the polling loops carry on without recording or pressing it.
  if (dialog && IsToldWait(*dialog) && !see_told_waits) return std::nullopt;
  return dialog;
}

}  // namespace

std::size_t CrowdResult::DialogCount() const {
  std::size_t count = 0;
  for (const auto& seen : dialogs) count += seen.size();
  return count;
}

CrowdResult Sandbox::RunCrowd(const std::vector<std::string>& arguments, const std::function<void()>& started,
                              const DialogAnswer& answer, std::uint32_t timeout_ms) {
  const RunEnvironment environment(*this, {});
  std::vector<StartedLauncher> launchers;
  for (const std::string& each : arguments) launchers.push_back(StartLauncher(*this, each, {}));
  if (started) started();
  CrowdResult result;
  // One list per launcher from the start, so index i means the same launcher here, in `ended` and
  // in exit_codes.
  result.dialogs.resize(launchers.size());
  std::vector<bool> ended(launchers.size(), false);
  // Both maps go by window: when its button was last pressed, and which answer was chosen. A
  // window missing from pressed_at has not been answered yet.
  std::map<HWND, DWORD> pressed_at;
  std::map<HWND, int> answers;
  // Whether every launcher but `asking` that still runs waits for the
  // folder, telling so: a question answered then serves them all, however
  // fast each one came.
  const auto others_wait = [&](std::size_t asking) {
    for (std::size_t j = 0; j < launchers.size(); ++j) {
      if (j == asking || ended[j]) continue;
      // Asks to see told waits, which the main loop hides. A launcher that shows nothing yet
      // counts as not waiting, so the question is put off to a later round.
      const std::optional<DialogSeen> told = FindQuestion(launchers[j].id, true);
      if (!told || !IsToldWait(*told)) return false;
    }
    return true;
  };
  const DWORD began = GetTickCount();
  for (std::size_t running = launchers.size(); running > 0;) {
    Sleep(20);
    for (std::size_t i = 0; i < launchers.size(); ++i) {
      if (ended[i]) continue;
      if (WaitForSingleObject(launchers[i].process.Get(), 0) != WAIT_TIMEOUT) {
        ended[i] = true;
        --running;
        continue;
      }
      auto dialog = FindQuestion(launchers[i].id, false);
      if (!dialog) continue;
      const auto earlier = pressed_at.find(dialog->window);
      // A pressed dialog gets a second to close. If it still stands then, the same button is
      // pressed again, without asking `answer` or recording the dialog a second time.
      if (earlier != pressed_at.end() && GetTickCount() - earlier->second < 1000) continue;
      if (earlier == pressed_at.end()) {
        if (!others_wait(i)) continue;
        Sleep(300);  // settled, as a user reads it
        // Read afresh, since the dialog may have filled in, changed or gone during the pause.
        dialog = FindQuestion(launchers[i].id, false);
        if (!dialog) continue;
        answers[dialog->window] = answer ? answer(*dialog) : dialog->buttons.front().id;
        result.dialogs[i].push_back(*dialog);
      }
      PressButton(*dialog, answers[dialog->window]);
      pressed_at[dialog->window] = GetTickCount();
    }
    // Checked once a round against a single limit for the whole crowd; those still running are
    // counted as stuck and ended.
    if (GetTickCount() - began > timeout_ms) {
      for (std::size_t i = 0; i < launchers.size(); ++i) {
        if (ended[i]) continue;
        ++result.stuck;
        TerminateProcess(launchers[i].process.Get(), 255);
        WaitForSingleObject(launchers[i].process.Get(), 5000);
      }
      break;
    }
  }
  for (const StartedLauncher& launcher : launchers) result.exit_codes.push_back(ExitCodeOf(launcher.process));
  result.runs = ReadRecord();
  return result;
}

void Sandbox::WatchUntilEnd(HANDLE process, DWORD process_id, const DialogAnswer& answer, const RunOptions& options,
                            LauncherResult& result) const {
  const std::uint32_t timeout_ms = options.timeout_ms;
  const DWORD started = GetTickCount();
  std::map<HWND, DWORD> pressed_at;
  bool splash_visible = false;
  // Adds a sample only when visibility changes, so a splash that never showed leaves the list
  // empty, and one shown once and hidden leaves two entries. The dialog code below also reads
  // splash_visible, which this keeps current.
  auto sample_splash = [&] {
    const auto window = FindWindowOfClass(process_id, L"StartDuvirADI.Splash");
    const bool visible = window && window->visible;
    if (visible != splash_visible || (visible && result.splash.empty())) {
      result.splash.push_back({GetTickCount(), visible, window.value_or(WindowSeen{})});
      splash_visible = visible;
    }
  };
  for (;;) {
    // Sets the pace of the loop, yet returns at once when the launcher ends.
    const DWORD waited = WaitForSingleObject(process, 20);
    // Sampled before the loop is left, so a splash that vanished with the process still gets its
    // closing entry.
    sample_splash();
    if (waited != WAIT_TIMEOUT) break;
    // Comes before the dialog handling, so a test can kill the launcher while a question stands
    // unanswered.
    if (options.kill_when && options.kill_when()) {
      TerminateProcess(process, 255);
      WaitForSingleObject(process, 5000);
      result.killed = true;
      break;
    }
    if (GetTickCount() - started > timeout_ms) {
      TerminateProcess(process, 255);
      WaitForSingleObject(process, 5000);
      result.timed_out = true;
      break;
    }
    auto dialog = FindQuestion(process_id, options.see_told_waits);
    if (!dialog) continue;
    const auto earlier = pressed_at.find(dialog->window);
    if (earlier != pressed_at.end() && GetTickCount() - earlier->second < 1000) continue;
    if (earlier == pressed_at.end()) {
      // Give the dialog time to settle before reading it. The splash hides
      // once the dialog waits for its answer (the application's idle), which
      // comes later on a loaded machine: it is given the span after which
      // Windows would call the launcher not responding.
      Sleep(300);
      sample_splash();
      // Ends as soon as a sample finds the splash hidden. If it stays up for the whole span, the
      // dialog is recorded with splash_visible true, for the test to judge.
      for (const DWORD asked = GetTickCount(); splash_visible && GetTickCount() - asked < kNotRespondingMs;) {
        Sleep(20);
        sample_splash();
      }
      dialog = FindQuestion(process_id, options.see_told_waits);
      if (!dialog) continue;
      const int id = answer ? answer(*dialog) : dialog->buttons.front().id;
      // The time is taken here, after the settling and after `answer` returned, so appeared_ms is
      // at least 300 ms later than the dialog's real appearance. It suits lower bounds.
      result.dialogs.push_back({*dialog, id, splash_visible, GetTickCount() - started});
    }
    // The last entry is this dialog, whether just recorded or pressed again after a second.
    if (result.dialogs.back().pressed != kLeaveStanding) PressButton(*dialog, result.dialogs.back().pressed);
    // Noted even when nothing was pressed; otherwise a dialog left standing would be taken for a
    // new one and recorded each round.
    pressed_at[dialog->window] = GetTickCount();
  }
}

}  // namespace duviradi::testkit
