#pragma once

// The few things the launcher needs from the operating system and the GUI.
// Everything here speaks UTF-8; the Windows layer converts at its edge.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace duviradi {

// A file's last-modification time in local time, at the two-second
// resolution of the file-age query.
struct FileTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Packs the fields so that a later time compares greater.
  std::int64_t Stamp() const {
    return ((((std::int64_t{year} * 16 + month) * 32 + day) * 32 + hour) * 64 + minute) * 64 +
           second / 2;
  }
};

class AppendFile {
 public:
  virtual ~AppendFile() = default;
  virtual void Write(const std::string& text) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True for an existing file that is not a directory.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  virtual std::optional<FileTime> FileAge(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Fails when `to` exists: never replaces a file.
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  // The system's text for the error that the last failed call above left.
  virtual std::string LastErrorText() = 0;
  // Opens for appending, creating the file when missing, shared for reading
  // and writing with other processes. Null when it cannot be opened.
  virtual std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::string CommandLine() = 0;
  virtual std::optional<std::string> Variable(const std::string& name) = 0;
  // Full path of the running executable; throws std::runtime_error when the
  // system cannot tell it.
  virtual std::string ModuleFileName() = 0;
  virtual std::string CurrentDirectory() = 0;
  // The current directory the process keeps for another drive ("D:\src").
  virtual std::string DriveCurrentDirectory(char drive) = 0;
  virtual std::optional<std::string> LocalAppDataFolder() = 0;
  virtual std::string ShortDateText(const FileTime& time) = 0;
  virtual std::string LongTimeText(const FileTime& time) = 0;
};

// Raised when the IDE cannot be started; the text is for the user.
class ProcessStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RunningProcess {
 public:
  // Closes the handles; the process itself goes on running.
  virtual ~RunningProcess() = default;
  // Waits without a time-out; nothing when the wait fails.
  virtual std::optional<std::uint32_t> WaitForExit() = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts a program shown normally, inheriting environment, current
  // directory and handles. Throws ProcessStartError with the system's reason.
  virtual std::unique_ptr<RunningProcess> Start(const std::string& command_line) = 0;
  // Returns at once when the process cannot be opened.
  virtual void WaitForProcessExit(std::int32_t process_id) = 0;
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

enum class DialogKind { kError, kInformation, kConfirmation };

// Modal results: the code of the button that closed a dialog.
inline constexpr int kMrOk = 1;
inline constexpr int kMrCancel = 2;
inline constexpr int kMrAbort = 3;
inline constexpr int kMrYes = 6;
inline constexpr int kMrNo = 7;

struct DialogButton {
  int modal_result = kMrOk;
  std::string caption;  // empty: the standard caption of that button
};

struct Dialog {
  std::string caption;  // empty: the standard caption of the kind
  std::string text;
  DialogKind kind = DialogKind::kError;
  std::vector<DialogButton> buttons;
};

// Decoded picture, 32-bit BGRA, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  virtual void Show() = 0;
  virtual void RepaintNow() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
};

class Application {
 public:
  using IdleHandler = std::function<void(bool& done)>;

  virtual ~Application() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Initialize() = 0;
  // Processes every pending window message without waiting for new ones.
  virtual void ProcessMessages() = 0;
  // Blocks until a window message arrives or the time is up.
  virtual void WaitForMessage(std::uint32_t timeout_ms) = 0;
  virtual void Terminate() = 0;
  virtual int ShowDialog(const Dialog& dialog) = 0;
  // Nothing when no decoder is registered for the extension; throws
  // std::runtime_error when the bytes cannot be decoded.
  virtual std::optional<Picture> DecodePicture(const std::string& extension,
                                               const std::string& bytes) = 0;
  // `after_paint` runs each time the window has drawn its picture.
  virtual std::unique_ptr<PictureWindow> CreateSplashWindow(const Picture& picture, const std::string& caption,
                                                            std::function<void()> after_paint) = 0;

  void AddIdleHandler(const void* owner, IdleHandler handler, bool in_front);
  void RemoveIdleHandler(const void* owner);
  bool HasIdleHandler(const void* owner) const;
  // Called by the platform while a modal dialog waits for input.
  void NotifyIdle();

 private:
  struct IdleEntry {
    const void* owner;
    IdleHandler handler;
  };
  std::vector<IdleEntry> idle_handlers_;
};

struct Platform {
  FileSystem& files;
  Environment& environment;
  Processes& processes;
  Application& application;
};

}  // namespace duviradi
