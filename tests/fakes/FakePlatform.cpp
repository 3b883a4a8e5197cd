#include "tests/fakes/FakePlatform.h"

#include <cstdio>

namespace duviradi::testkit {
namespace {

class FakeRunningProcess : public RunningProcess {
 public:
  explicit FakeRunningProcess(std::optional<std::uint32_t> exit_status) : exit_status_(exit_status) {}
  std::optional<std::uint32_t> WaitForExit() override { return exit_status_; }

 private:
  std::optional<std::uint32_t> exit_status_;
};

class FakeAppendFile : public AppendFile {
 public:
  explicit FakeAppendFile(std::string& content) : content_(content) {}
  void Write(const std::string& text) override { content_ += text; }

 private:
  std::string& content_;
};

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::string FakeFileSystem::Key(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  while (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

void FakeFileSystem::AddFile(const std::string& path, std::string content, FileTime time) {
  files_[Key(path)] = {std::move(content), time};
}

std::string FakeFileSystem::Content(const std::string& path) const {
  const auto found = files_.find(Key(path));
  return found == files_.end() ? std::string{} : found->second.content;
}

std::map<std::string, std::string> FakeFileSystem::Snapshot() const {
  std::map<std::string, std::string> snapshot;
  for (const auto& [key, file] : files_) snapshot[key] = file.content;
  return snapshot;
}

bool FakeFileSystem::DirectoryExists(const std::string& path) { return directories_.count(Key(path)) != 0; }

std::optional<FileTime> FakeFileSystem::FileAge(const std::string& path) {
  const auto found = files_.find(Key(path));
  if (found == files_.end()) return std::nullopt;
  return found->second.time;
}

bool FakeFileSystem::RemoveFile(const std::string& path) {
  operations.push_back("remove " + path);
  if (const auto lock = locked_.find(Key(path)); lock != locked_.end()) {
    last_error_ = lock->second;
    return false;
  }
  if (files_.erase(Key(path)) == 0) {
    last_error_ = "File not found.";
    return false;
  }
  return true;
}

bool FakeFileSystem::RenameFile(const std::string& from, const std::string& to) {
  operations.push_back("rename " + from + " -> " + to);
  for (const std::string& path : {from, to}) {
    if (const auto lock = locked_.find(Key(path)); lock != locked_.end()) {
      last_error_ = lock->second;
      return false;
    }
  }
  const auto source = files_.find(Key(from));
  if (source == files_.end()) {
    last_error_ = "File not found.";
    return false;
  }
  if (files_.count(Key(to)) != 0) {
    last_error_ = "File exists.";
    return false;
  }
  File moved = std::move(source->second);
  files_.erase(source);
  files_[Key(to)] = std::move(moved);
  return true;
}

std::unique_ptr<AppendFile> FakeFileSystem::OpenForAppend(const std::string& path) {
  operations.push_back("open " + path);
  if (directories_.count(Key(path)) != 0 || locked_.count(Key(path)) != 0) return nullptr;
  return std::make_unique<FakeAppendFile>(files_[Key(path)].content);
}

std::optional<std::string> FakeEnvironment::Variable(const std::string& name) {
  const auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

std::string FakeEnvironment::ModuleFileName() {
  if (module_file_name_fails) throw std::runtime_error("The file name is too long.");
  return module_file_name;
}

std::string FakeEnvironment::DriveCurrentDirectory(char drive) {
  const auto found = drive_directories.find(drive);
  return found == drive_directories.end() ? std::string{drive, ':', '\\'} : found->second;
}

std::string FakeEnvironment::ShortDateText(const FileTime& time) {
  return TwoDigits(time.day) + "." + TwoDigits(time.month) + "." + std::to_string(time.year);
}

std::string FakeEnvironment::LongTimeText(const FileTime& time) {
  return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

std::unique_ptr<RunningProcess> FakeProcesses::Start(const std::string& command_line) {
  if (start_error) {
    const std::string reason = *start_error;
    start_error.reset();
    throw ProcessStartError(reason);
  }
  runs.push_back({command_line, clock_.ticks});
  if (on_start) on_start();
  std::optional<std::uint32_t> status = 0;
  if (!exit_statuses.empty()) {
    status = exit_statuses.front();
    exit_statuses.pop_front();
  }
  return std::make_unique<FakeRunningProcess>(status);
}

void FakeClock::Pause(std::uint32_t milliseconds) {
  sleeps.push_back(milliseconds);
  ticks += milliseconds;
}

void FakeApplication::WaitForMessage(std::uint32_t timeout_ms) {
  ++wait_calls;
  clock_.ticks += timeout_ms;
}

ModalResult FakeApplication::Show(const Dialog& dialog) {
  dialogs.push_back(dialog);
  events.push_back("dialog " + dialog.caption);
  // The dialog now waits for the user: the application goes idle.
  idle_.Notify();
  if (answers.empty()) return ModalResult::kCancel;
  const ModalResult answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<Picture> FakeApplication::DecodePicture(const std::string& extension, const std::string& bytes) {
  if (extension != "PNG") return std::nullopt;
  if (decode_fails || bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
    throw std::runtime_error("Not a PNG picture");
  }
  auto read32 = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  if (read32(16) > 16384 || read32(20) > 16384) throw std::runtime_error("Not a PNG picture");
  Picture picture;
  picture.width = static_cast<int>(read32(16));
  picture.height = static_cast<int>(read32(20));
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0xFF000000u);
  return picture;
}

std::unique_ptr<PictureWindow> FakeApplication::CreateSplashWindow(const Picture& /*picture*/,
                                                                   const std::string& caption,
                                                                   std::function<void()> /*after_paint*/) {
  auto window = std::make_unique<FakePictureWindow>(*this, caption);
  last_window = window.get();
  return window;
}

bool FakeApplication::SplashVisible() const { return visible_window; }

FakePictureWindow::FakePictureWindow(FakeApplication& application, std::string caption)
    : caption(std::move(caption)), application_(application) {
  ++application_.live_windows;
  application_.events.push_back("splash create");
}

FakePictureWindow::~FakePictureWindow() {
  --application_.live_windows;
  if (visible_) application_.visible_window = false;
  if (application_.last_window == this) application_.last_window = nullptr;
  application_.events.push_back("splash destroy");
}

void FakePictureWindow::Show() {
  visible_ = true;
  application_.visible_window = true;
  application_.events.push_back("splash show");
}

void FakePictureWindow::Hide() {
  if (visible_) application_.events.push_back("splash hide");
  visible_ = false;
  application_.visible_window = false;
}

}  // namespace duviradi::testkit
