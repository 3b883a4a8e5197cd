#pragma once

// In-memory platform for the unit tests: files, a controllable clock,
// scripted dialog answers and child exit statuses. Every fake records what
// happened so that a test can assert the exact pattern of calls.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace duviradi::testkit {

class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::string content;
    FileTime time;
  };

  void AddFile(const std::string& path, std::string content = "", FileTime time = {2026, 1, 1, 12, 0, 0});
  void AddDirectory(const std::string& path) { directories_.insert(Key(path)); }
  bool Has(const std::string& path) const { return files_.count(Key(path)) != 0; }
  std::string Content(const std::string& path) const;
  // Makes every remove or rename that touches the path fail with this text.
  void Lock(const std::string& path, std::string error_text) { locked_[Key(path)] = std::move(error_text); }
  void Unlock(const std::string& path) { locked_.erase(Key(path)); }
  // Paths as stored, for comparing the whole state.
  std::map<std::string, std::string> Snapshot() const;

  bool FileExists(const std::string& path) override { return Has(path); }
  bool DirectoryExists(const std::string& path) override;
  std::optional<FileTime> FileAge(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::string LastErrorText() override { return last_error_; }
  std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override;

  std::vector<std::string> operations;  // "remove X", "rename X -> Y", "open X"

 private:
  // Windows names compare without regard to case or separator.
  static std::string Key(const std::string& path);
  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::map<std::string, std::string> locked_;
  std::string last_error_;
};

class FakeEnvironment : public Environment {
 public:
  std::string command_line = "C:\\Tools\\Launcher\\startduviradi.exe";
  std::map<std::string, std::string> variables;
  std::string module_file_name = "C:\\Tools\\Launcher\\startduviradi.exe";
  bool module_file_name_fails = false;
  std::string current_directory = "C:\\work";
  std::map<char, std::string> drive_directories;
  std::optional<std::string> local_app_data = "C:\\Users\\U\\AppData\\Local";

  std::string CommandLine() override { return command_line; }
  std::optional<std::string> Variable(const std::string& name) override;
  std::string ModuleFileName() override;
  std::string CurrentDirectory() override { return current_directory; }
  std::string DriveCurrentDirectory(char drive) override;
  std::optional<std::string> LocalAppDataFolder() override { return local_app_data; }
  std::string ShortDateText(const FileTime& time) override;
  std::string LongTimeText(const FileTime& time) override;
};

class FakeClock : public Clock {
 public:
  std::uint32_t ticks = 1000;
  std::vector<std::uint32_t> sleeps;  // every pause, in order

  std::uint32_t TickCount() override { return ticks; }
  void Pause(std::uint32_t milliseconds) override;
};

class FakeProcesses : public Processes {
 public:
  explicit FakeProcesses(FakeClock& clock) : clock_(clock) {}

  struct Run {
    std::string command_line;
    std::uint32_t start_tick;
  };

  std::deque<std::optional<std::uint32_t>> exit_statuses;  // one per start; nothing: the wait fails
  std::optional<std::string> start_error;                  // the next start fails with this reason
  std::vector<Run> runs;
  std::vector<std::int32_t> awaited_processes;
  std::function<void()> on_start;  // called as each child starts

  std::unique_ptr<RunningProcess> Start(const std::string& command_line) override;
  void WaitForProcessExit(std::int32_t process_id) override { awaited_processes.push_back(process_id); }

 private:
  FakeClock& clock_;
};

class FakePictureWindow;

// Dialogs and windows: the application object of the GUI library.
class FakeApplication : public Dialogs, public WindowSystem {
 public:
  FakeApplication(FakeClock& clock, IdleHandlers& idle) : clock_(clock), idle_(idle) {}

  std::deque<ModalResult> answers;  // one per dialog; kCancel when none is left
  std::vector<Dialog> dialogs;
  std::vector<std::string> events;  // "title X", "initialize", "terminate", "dialog X", "splash show" ...
  int process_messages_calls = 0;
  int wait_calls = 0;
  bool decode_fails = false;
  FakePictureWindow* last_window = nullptr;

  void SetTitle(const std::string& title) override { events.push_back("title " + title); }
  void Initialize() override { events.push_back("initialize"); }
  void ProcessMessages() override { ++process_messages_calls; }
  void WaitForMessage(std::uint32_t timeout_ms) override;
  void Terminate() override { events.push_back("terminate"); }
  ModalResult Show(const Dialog& dialog) override;
  std::optional<Picture> DecodePicture(const std::string& extension, const std::string& bytes) override;
  std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption,
                                                    std::function<void()> after_paint) override;

  // Whether a splash window is visible right now.
  bool SplashVisible() const;
  int live_windows = 0;
  bool visible_window = false;

 private:
  FakeClock& clock_;
  IdleHandlers& idle_;
};

class FakePictureWindow : public PictureWindow {
 public:
  FakePictureWindow(FakeApplication& application, std::string caption);
  ~FakePictureWindow() override;
  void Show() override;
  void RepaintNow() override { application_.events.push_back("splash repaint"); }
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  std::string caption;

 private:
  FakeApplication& application_;
  bool visible_ = false;
};

// The fakes, wired together.
struct FakePlatform {
  IdleHandlers idle;
  FakeFileSystem files;
  FakeEnvironment environment;
  FakeClock clock;
  FakeProcesses processes{clock};
  FakeApplication application{clock, idle};
  Platform platform{files, environment, clock, processes, application, application, idle};
};

}  // namespace duviradi::testkit
