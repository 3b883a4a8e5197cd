#pragma once

// In-memory platform for the unit tests: files, a controllable clock,
// scripted dialog answers and child exit statuses. Every fake records what
// happened so that a test can assert the exact pattern of calls.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace duviradi::testkit {

// Where the parts of a ProgramImage lie: the layout a linker writes for a
// small x64 program (PE header after a DOS stub, a PE32+ optional header,
// the section table after it, section data at the file alignment).
struct FakeProgramLayout {
  static constexpr std::size_t kPeHeaderAt = 0x80;  // what the MZ header's e_lfanew says
  static constexpr std::size_t kMachineAt = kPeHeaderAt + 4;
  static constexpr std::size_t kSectionCountAt = kPeHeaderAt + 6;
  static constexpr std::size_t kOptionalHeaderSizeAt = kPeHeaderAt + 20;
  static constexpr std::size_t kOptionalHeaderSize = 0xF0;
  static constexpr std::size_t kSectionTableAt = kPeHeaderAt + 24 + kOptionalHeaderSize;
  static constexpr std::size_t kSectionSize = 40;
  static constexpr std::size_t kHeadersEnd = 0x200;  // where the one section's data, the tag, begins
};

// The bytes of a small whole x64 program whose one section holds `tag`.
std::string ProgramImage(const std::string& tag);
// `bytes` with the byte at `at` changed to `value`: a broken build.
inline std::string WithByte(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::string content;
    FileTime time;
    int id = 0;  // follows the file through renames, as a file index does
  };

  void AddFile(const std::string& path, std::string content = "", FileTime time = {2026, 1, 1, 12, 0, 0});
  void AddDirectory(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    directories_.insert(Key(path));
  }
  // A build as the swap expects it: a whole program. It reads back, in
  // Content and Snapshot, as its tag.
  void AddProgram(const std::string& path, const std::string& tag, FileTime time = {2026, 1, 1, 12, 0, 0}) {
    AddFile(path, ProgramImage(tag), time);
  }
  // A second name for the file at `existing`, as a hard link is.
  void AddLink(const std::string& existing, const std::string& path) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    files_[Key(path)] = files_.at(Key(existing));
  }
  // Runs `read` with no other call in between, as Windows opens a program
  // file and reads it in one go.
  template <typename Read>
  auto AtOnce(Read read) const {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    return read();
  }
  bool Has(const std::string& path) const {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    return files_.count(Key(path)) != 0;
  }
  std::string Content(const std::string& path) const;
  // Makes every remove, rename or read that touches the path fail with this
  // text; `failures` < 0: until unlocked, else only that many times.
  void Lock(const std::string& path, std::string error_text, FileError kind = FileError::kInUse, int failures = -1) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    locked_[Key(path)] = {std::move(error_text), kind, failures};
  }
  void Unlock(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    locked_.erase(Key(path));
  }
  // A program runs from the file: it can be renamed but not deleted.
  void RunFrom(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    running_.insert(Key(path));
  }
  void StopRunning(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    running_.erase(Key(path));
  }
  void SetReadOnly(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    read_only_.insert(Key(path));
  }
  // Who the system says holds the file (HoldersOf); a lock is set apart.
  void HeldBy(const std::string& path, FileHolder holder) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    holders_[Key(path)].push_back(std::move(holder));
  }
  bool IsReadOnly(const std::string& path) const {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    return read_only_.count(Key(path)) != 0;
  }
  // Paths as stored, for comparing the whole state.
  std::map<std::string, std::string> Snapshot() const;

  bool FileExists(const std::string& path) override {
    Before("exists", path);
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    looked_at.push_back("exists " + path);
    return Has(path);
  }
  bool DirectoryExists(const std::string& path) override;
  std::optional<FileTime> FileAge(const std::string& path) override;
  FileResult RemoveFile(const std::string& path) override;
  FileResult RenameFile(const std::string& from, const std::string& to) override;
  void ClearReadOnly(const std::string& path) override;
  FileResult ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head) override;
  std::optional<std::string> FolderIdentity(const std::string& path) override;
  std::optional<std::string> FileIdentity(const std::string& path) override;
  std::vector<std::string> FilesMatching(const std::string& pattern) override;
  std::vector<FileHolder> HoldersOf(const std::vector<std::string>& paths) override;
  std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override;
  // What a file opened for appending writes.
  void Append(const std::string& path, const std::string& text);

  std::vector<std::string> operations;  // changes: "remove X", "rename X -> Y", "open X"
  std::vector<std::string> looked_at;   // reads and existence checks: "read X", "exists X"
  // False: the system can tell no file from another (FileIdentity gives nothing).
  bool file_identities = true;
  // Folders whose identity the system can tell; every other has none.
  std::map<std::string, std::string> folder_identities;
  // Runs before every call of the seam, with its name and path: a test puts
  // a second launcher's steps between this one's.
  std::function<void(const std::string& call, const std::string& path)> before_call;

 private:
  // Windows names compare without regard to case or separator.
  static std::string Key(const std::string& path);
  void Before(const char* call, const std::string& path) {
    if (before_call) before_call(call, path);
  }
  // The failure a lock on the path gives this call, if any.
  std::optional<FileResult> Refused(const std::string& path);

  struct FileLock {
    std::string error_text;
    FileError kind;
    int failures;
  };
  // Two launchers of a test may run on two threads, and the test reads
  // beside them; the hook runs outside it.
  mutable std::recursive_mutex mutex_;
  std::map<std::string, File> files_;
  int next_id_ = 1;
  std::set<std::string> directories_;
  std::map<std::string, FileLock> locked_;
  std::set<std::string> running_;
  std::set<std::string> read_only_;
  std::map<std::string, std::vector<FileHolder>> holders_;
};

// Named locks shared by the launchers of one test, as those of one session;
// each lock a real mutex, so a second launcher on a thread of its own waits
// as it would on Windows. The lock files are those of every session and
// machine that reaches the folder: ShareLockFilesWith makes this session's
// the same as another's.
class FakeLocks : public Locks {
 public:
  FakeLocks();
  std::unique_ptr<FolderLock> Open(const std::string& name, const std::string& file,
                                   const std::string& about_me) override;
  // Another session or machine over the same folders.
  void ShareLockFilesWith(FakeLocks& other) { lock_files_ = other.lock_files_; }

  // Runs when a launcher finds the lock taken, just before it waits.
  std::function<void(const std::string& name)> on_wait;
  std::vector<std::string> acquired;  // names, in order
  // A launcher the test plays holds every lock file: asked with the time a
  // try may wait (letting that time pass), it says whether it still holds.
  std::function<bool(std::uint32_t wait_ms)> held_elsewhere;
  std::string held_elsewhere_text;  // what its lock file says meanwhile
  // The lock files can't be made: this text says why.
  std::optional<std::string> file_failure;
  // What each lock file says now.
  std::map<std::string, std::string> LockFileTexts();

 private:
  friend class FakeFolderLock;
  struct LockFiles {
    std::mutex guard;
    std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::map<std::string, std::string> texts;
  };
  std::mutex* MutexIn(std::mutex& guard, std::map<std::string, std::unique_ptr<std::mutex>>& mutexes,
                      const std::string& name);

  std::mutex guard_;
  std::map<std::string, std::unique_ptr<std::mutex>> mutexes_;
  std::shared_ptr<LockFiles> lock_files_;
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
  std::optional<std::string> LocalAppDataFolder() override {
    if (on_shell_query) on_shell_query();
    return local_app_data;
  }
  std::function<void()> on_shell_query;
};

// Day.month.year and 24-hour time, whatever the machine's settings.
class FakeRegionalFormats : public RegionalFormats {
 public:
  std::string ShortDateText(const FileTime& time) override;
  std::string LongTimeText(const FileTime& time) override;
};

class FakeClock : public Clock {
 public:
  std::uint32_t ticks = 1000;
  std::vector<std::uint32_t> sleeps;  // every pause, in order
  std::function<void()> after_pause;  // runs as each pause ends

  std::uint32_t TickCount() override { return ticks; }
  void Pause(std::uint32_t milliseconds) override;
};

class FakeProcesses : public Processes {
 public:
  FakeProcesses(FakeClock& clock, FakeFileSystem& files) : clock_(clock), files_(files) {}

  struct Run {
    std::string program;
    std::string command_line;
    std::uint32_t start_tick;
    std::string image;  // the program file's content as it started
  };

  std::deque<std::optional<std::uint32_t>> exit_statuses;  // one per start; nothing: the wait fails
  // When set, decides each run's status in place of `exit_statuses` (a
  // broken build crashes whichever launcher starts it).
  std::function<std::optional<std::uint32_t>(const std::string& program)> exit_status_of;
  std::deque<StartFailure> start_failures;  // each fails one start, in turn
  std::vector<Run> runs;
  std::vector<std::int32_t> awaited_processes;  // each process id opened to wait for
  // The previous IDE, when set: asked with the time a wait may take (letting
  // that time pass), it says whether the IDE has ended. Else it has ended.
  std::function<bool(std::uint32_t wait_ms)> previous_ide_ends;
  bool previous_ide_started_later = false;  // its id went to a later program
  std::function<void()> on_start;           // called as each child starts
  std::function<void()> on_wait;            // called while the launcher waits for a child's end

  StartResult Start(const std::string& program, const std::string& command_line) override;
  EarlierProcess OpenEarlierProcess(std::int32_t process_id) override;
  std::int32_t OwnProcessId() override { return 4242; }

 private:
  FakeClock& clock_;
  FakeFileSystem& files_;  // a program that is not there does not start
};

// What the user would have seen, in order, whichever fake showed it:
// "title X", "dialog X", "splash show" ...
using ScreenEvents = std::vector<std::string>;

class FakeDialogs : public Dialogs {
 public:
  FakeDialogs(IdleHandlers& idle, ScreenEvents& events, FakeClock& clock)
      : idle_(idle), events_(events), clock_(clock) {}

  std::deque<ModalResult> answers;  // one per dialog; kCancel when none is left
  // Runs while a dialog waits for its answer: the user reading it.
  std::function<void(const Dialog&)> while_asking;
  std::vector<Dialog> shown;

  ModalResult Show(const Dialog& dialog) override;
  // A queued answer presses the dialog's button at once; without one the
  // dialog stands, a fifth of a second at a time, until the wait ends.
  bool ShowWhileWaiting(const Dialog& dialog, const std::function<bool()>& ended) override;

 private:
  IdleHandlers& idle_;
  ScreenEvents& events_;
  FakeClock& clock_;
};

class FakePictureWindow;

class FakeWindowSystem : public WindowSystem {
 public:
  explicit FakeWindowSystem(ScreenEvents& events) : events(events) {}

  void SetTitle(const std::string& title) override { events.push_back("title " + title); }
  void ProcessMessages() override { ++process_messages_calls; }
  int ScreenDpi() override { return screen_dpi; }
  std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption) override;

  // Whether a splash window is visible right now.
  bool SplashVisible() const { return visible_window; }

  ScreenEvents& events;
  int process_messages_calls = 0;
  int screen_dpi = 96;
  FakePictureWindow* last_window = nullptr;
  int live_windows = 0;
  bool visible_window = false;
};

// Decodes the PNG files' headers only: every pixel is black.
class FakePictures : public Pictures {
 public:
  bool decode_fails = false;
  std::optional<Picture> DecodePicture(const std::string& extension, const std::string& bytes) override;
};

class FakePictureWindow : public PictureWindow {
 public:
  FakePictureWindow(FakeWindowSystem& windows, const Picture& picture, std::string caption);
  ~FakePictureWindow() override;
  void Show() override;
  void RepaintNow() override { windows_.events.push_back("splash repaint"); }
  void Hide() override;
  bool IsVisible() const { return visible_; }
  std::string caption;
  int width = 0;  // of the picture it shows
  int height = 0;

 private:
  FakeWindowSystem& windows_;
  bool visible_ = false;
};

// The fakes, wired together. Launchers of one test that share a folder
// share its files and the named locks.
struct FakePlatform {
  FakePlatform() : files(own_files_), locks(own_locks_) {}
  FakePlatform(FakeFileSystem& shared_files, FakeLocks& shared_locks) : files(shared_files), locks(shared_locks) {}
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

 private:
  FakeFileSystem own_files_;
  FakeLocks own_locks_;

 public:
  IdleHandlers idle;
  FakeFileSystem& files;
  FakeLocks& locks;
  FakeEnvironment environment;
  FakeRegionalFormats formats;
  FakeClock clock;
  FakeProcesses processes{clock, files};
  ScreenEvents events;
  FakeDialogs dialogs{idle, events, clock};
  FakeWindowSystem windows{events};
  FakePictures pictures;
  Platform platform{files, environment, formats, clock, processes, locks, dialogs, windows, pictures, idle};
};

}  // namespace duviradi::testkit
