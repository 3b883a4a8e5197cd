/*
 * Answers the launcher's platform calls from maps, queues and counters in memory, so a test
 * scripts the outcome beforehand and reads the record afterwards. A typical file call runs the
 * before_call hook first, then takes the file mutex, notes the call, lets a scripted lock refuse
 * it, and works on the maps under the normalized path. Starting a program reads the file and picks
 * its exit status in one step under that same mutex. Pauses and waiting dialogs advance a tick
 * counter instead of sleeping. Folder locks are the exception: they block on real mutexes, the
 * named one before the lock file's.
 */
#include "tests/fakes/FakePlatform.h"

#include <cstdio>
#include <stdexcept>

namespace duviradi::testkit {
namespace {

// The exit status is settled at the start, so waiting just runs the hook and hands the status
// back. The hook comes first, which lets a test act while the child still counts as running.
class FakeRunningProcess : public RunningProcess {
 public:
  FakeRunningProcess(std::optional<std::uint32_t> exit_status, std::function<void()> on_wait)
      : exit_status_(exit_status), on_wait_(std::move(on_wait)) {}
  std::optional<std::uint32_t> WaitForExit() override {
    if (on_wait_) on_wait_();
    return exit_status_;
  }

 private:
  std::optional<std::uint32_t> exit_status_;
  std::function<void()> on_wait_;
};

// Keeps the path, not the file: each write looks the path up again through Append. The file system
// must outlive this object, since it is held by reference.
class FakeAppendFile : public AppendFile {
 public:
  FakeAppendFile(FakeFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  void Write(const std::string& text) override { files_.Append(path_, text); }

 private:
  FakeFileSystem& files_;
  std::string path_;
};

// Pads with a zero to at least two digits: 7 gives "07", 12 stays "12".
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

constexpr std::size_t kProgramTagAt = FakeProgramLayout::kHeadersEnd;

// The tag of a file made by ProgramImage, or the content itself.
std::string Readable(const std::string& content) {
  // Rebuilds the image from the tail and compares it whole, so a program with one header byte
  // changed shows as its raw bytes and a test notices the damage. An image with an empty tag is
  // exactly 0x200 bytes long, fails the size test and is also returned raw.
  if (content.size() > kProgramTagAt && content == ProgramImage(content.substr(kProgramTagAt))) {
    return content.substr(kProgramTagAt);
  }
  return content;
}

// Lowest byte first: 0x8664 with width 2 is stored as 64 86. The bytes must already exist in the
// string, and width may be at most 4, the size of the value.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string ProgramImage(const std::string& tag) {
  using Layout = FakeProgramLayout;
  // The headers are exactly this long, and each replace below puts in as many bytes as it takes
  // out. A replacement of another length would shift the later fields and the tag.
  std::string bytes(kProgramTagAt, '\0');
  bytes.replace(0, 2, "MZ");
  PutLittleEndian(bytes, 0x3C, Layout::kPeHeaderAt, 4);
  // The DOS stub, code and text, as a linker writes it: no field around it reads as zero by chance.
  const std::string stub_code("\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21", 14);
  const std::string stub = "This program cannot be run in DOS mode.";
  // The 14 bytes of code end at 0x4E, where the text starts; its 39 characters end at 0x75, clear
  // of the PE header at 0x80.
  bytes.replace(0x40, stub_code.size(), stub_code);
  bytes.replace(0x4E, stub.size(), stub);
  // The explicit length keeps the two zero bytes. Without it the string would end after "PE" and
  // the replace would shorten the headers by two.
  bytes.replace(Layout::kPeHeaderAt, 4, std::string("PE\0\0", 4));
  PutLittleEndian(bytes, Layout::kMachineAt, 0x8664, 2);  // x64
  PutLittleEndian(bytes, Layout::kSectionCountAt, 1, 2);
  PutLittleEndian(bytes, Layout::kPeHeaderAt + 8, 0x6759A1C3, 4);  // time stamp
  PutLittleEndian(bytes, Layout::kPeHeaderAt + 22, 0x0022, 2);     // characteristics: executable, large addresses
  PutLittleEndian(bytes, Layout::kOptionalHeaderSizeAt, Layout::kOptionalHeaderSize, 2);
  // The optional header follows the 4-byte signature and the 20-byte file header.
  const std::size_t optional = Layout::kPeHeaderAt + 24;
  PutLittleEndian(bytes, optional, 0x20B, 2);                     // PE32+
  PutLittleEndian(bytes, optional + 60, Layout::kHeadersEnd, 4);  // SizeOfHeaders
  bytes.replace(Layout::kSectionTableAt, 5, ".data");
  // The section's raw size is the tag's and its data starts at 0x200, so the two add up to the
  // file's size: a 3-byte tag gives 515 bytes. A file cut short holds less than its section table
  // promises.
  PutLittleEndian(bytes, Layout::kSectionTableAt + 16, static_cast<std::uint32_t>(tag.size()), 4);
  PutLittleEndian(bytes, Layout::kSectionTableAt + 20, kProgramTagAt, 4);
  PutLittleEndian(bytes, Layout::kSectionTableAt + 36, 0xC0000040, 4);  // flags: initialized data, read, write
  return bytes + tag;
}

// "C:/Work/" becomes "c:\work". Trailing separators are dropped while more than three characters
// remain, so a drive root keeps its own. Just the letters A to Z are folded, and relative parts
// are not resolved. The private maps and sets hold keys of this form, so a lookup with a raw path
// would miss.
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
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Adding over an existing path makes a new file with a new id, so FileIdentity tells it from the
  // old one. Locks and marks set on the path stay.
  files_[Key(path)] = {std::move(content), time, next_id_++};
}

std::string FakeFileSystem::Content(const std::string& path) const {
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  const auto found = files_.find(Key(path));
  // A missing file reads as empty, just like an empty one; Has tells them apart.
  return found == files_.end() ? std::string{} : Readable(found->second.content);
}

std::map<std::string, std::string> FakeFileSystem::Snapshot() const {
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::map<std::string, std::string> snapshot;
  for (const auto& [key, file] : files_) snapshot[key] = Readable(file.content);
  return snapshot;
}

std::optional<std::string> FakeFileSystem::FolderIdentity(const std::string& path) {
  Before("identity", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (const auto& [folder, identity] : folder_identities) {
    // Tests fill this map with paths as they write them, so both sides are normalized here instead
    // of using find.
    if (Key(folder) == Key(path)) return identity;
  }
  return std::nullopt;
}

std::optional<std::string> FakeFileSystem::FileIdentity(const std::string& path) {
  Before("identity", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  looked_at.push_back("identity " + path);
  const auto found = files_.find(Key(path));
  if (found == files_.end() || !file_identities) return std::nullopt;
  // The id moves along in a rename and is copied by AddLink, so two names of one file give the
  // same text.
  return "file-" + std::to_string(found->second.id);
}

bool FakeFileSystem::DirectoryExists(const std::string& path) {
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  // A folder exists if it was added as one; a file stored below it does not create it.
  return directories_.count(Key(path)) != 0;
}

std::optional<FileTime> FakeFileSystem::FileAge(const std::string& path) {
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  const auto found = files_.find(Key(path));
  if (found == files_.end()) return std::nullopt;
  return found->second.time;
}

namespace {

FileResult Failure(FileError kind, std::string text) { return {kind, std::move(text)}; }

}  // namespace

// The caller must hold the mutex. Each refusal uses up one of a counted lock's failures: with 2,
// two calls fail, the second one removes the lock, and the third goes through. A negative count is
// left alone.
std::optional<FileResult> FakeFileSystem::Refused(const std::string& path) {
  const auto lock = locked_.find(Key(path));
  if (lock == locked_.end()) return std::nullopt;
  // Copied before the erase below, which destroys the entry the text comes from.
  FileResult failure = Failure(lock->second.kind, lock->second.error_text);
  if (lock->second.failures > 0 && --lock->second.failures == 0) locked_.erase(lock);
  return failure;
}

FileResult FakeFileSystem::RemoveFile(const std::string& path) {
  Before("remove", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Noted before any check, so refused attempts show up in the record too.
  operations.push_back("remove " + path);
  // The lock comes before the existence check: a locked path with no file answers with the lock's
  // text, not "File not found."
  if (auto refused = Refused(path)) return *refused;
  if (files_.count(Key(path)) == 0) return Failure(FileError::kOther, "File not found.");
  if (running_.count(Key(path)) != 0 || read_only_.count(Key(path)) != 0) {
    return Failure(FileError::kDenied, "Access denied.");
  }
  files_.erase(Key(path));
  read_only_.erase(Key(path));
  return {};
}

FileResult FakeFileSystem::RenameFile(const std::string& from, const std::string& to) {
  Before("rename", from);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  operations.push_back("rename " + from + " -> " + to);
  // The source is asked first, so a counted lock on the target loses nothing when the source
  // already refuses.
  if (auto refused = Refused(from)) return *refused;
  if (auto refused = Refused(to)) return *refused;
  const auto source = files_.find(Key(from));
  if (source == files_.end()) return Failure(FileError::kOther, "File not found.");
  if (files_.count(Key(to)) != 0) return Failure(FileError::kOther, "File exists.");
  // What Windows answers for a folder in the way.
  if (directories_.count(Key(to)) != 0) return Failure(FileError::kDenied, "Access denied.");
  // The whole record moves, id and time included, which is how the file keeps its identity under
  // the new name.
  File moved = std::move(source->second);
  files_.erase(source);
  files_[Key(to)] = std::move(moved);
  // Attributes and a running program go with the file.
  for (std::set<std::string>* marks : {&running_, &read_only_}) {
    // erase returns how many entries it removed, so the new name gets a mark just when the old one
    // had it.
    if (marks->erase(Key(from)) != 0) marks->insert(Key(to));
  }
  return {};
}

void FakeFileSystem::ClearReadOnly(const std::string& path) {
  Before("clear-read-only", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  read_only_.erase(Key(path));
}

FileResult FakeFileSystem::ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head) {
  Before("read", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  looked_at.push_back("read " + path);
  if (auto refused = Refused(path)) return *refused;
  const auto found = files_.find(Key(path));
  if (found == files_.end()) return Failure(FileError::kOther, "File not found.");
  // The content is cut but the size is the whole file's: asking for 64 bytes of a 515-byte program
  // gives 64 bytes and the size 515. These are the raw bytes, not the tag. On failure head is left
  // as it was.
  head = FileHead{found->second.content.substr(0, max_bytes), found->second.content.size()};
  return {};
}

// Answers in the order of the paths asked, without merging: a holder of two of them is listed
// twice. A path without holders is still noted in looked_at.
std::vector<FileHolder> FakeFileSystem::HoldersOf(const std::vector<std::string>& paths) {
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::vector<FileHolder> found;
  for (const std::string& path : paths) {
    looked_at.push_back("holders " + path);
    if (const auto holders = holders_.find(Key(path)); holders != holders_.end()) {
      found.insert(found.end(), holders->second.begin(), holders->second.end());
    }
  }
  return found;
}

// The first star stands for any text, backslashes and nothing included; a later star is taken
// literally. Without a star the name must match whole. The names returned are the stored keys, so
// they come back in lower case and sorted.
std::vector<std::string> FakeFileSystem::FilesMatching(const std::string& pattern) {
  Before("list", pattern);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  const std::string key = Key(pattern);
  const auto star = key.find('*');
  std::vector<std::string> found;
  for (const auto& [name, file] : files_) {
    if (star == std::string::npos) {
      if (name == key) found.push_back(name);
      continue;
    }
    const std::string prefix = key.substr(0, star);
    const std::string suffix = key.substr(star + 1);
    // The size test keeps prefix and suffix from sharing characters: "a*a" must not match "a".
    if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      found.push_back(name);
    }
  }
  return found;
}

namespace {

class FakeOtherProcess : public OtherProcess {
 public:
  explicit FakeOtherProcess(std::function<bool(std::uint32_t)> ends) : ends_(std::move(ends)) {}
  bool WaitForEnd(std::uint32_t wait_ms) override { return ends_(wait_ms); }

 private:
  std::function<bool(std::uint32_t)> ends_;
};

}  // namespace

// Borrows both mutexes from the maps of FakeLocks, so it must be destroyed before them, and on the
// thread that called Take, since a std::mutex may be unlocked just by its owner. A null file_lock_
// means the named mutex alone makes the lock.
class FakeFolderLock : public FolderLock {
 public:
  FakeFolderLock(FakeLocks& locks, std::string name, std::mutex& mutex, std::string file, std::mutex* file_lock,
                 std::string about_me)
      : locks_(locks),
        name_(std::move(name)),
        mutex_(mutex),
        file_(std::move(file)),
        file_lock_(file_lock),
        about_me_(std::move(about_me)),
        file_failure_(file_lock == nullptr && locks.file_failure ? *locks.file_failure : "") {}
  ~FakeFolderLock() override {
    if (holds_file_) file_lock_->unlock();
    if (holds_mutex_) mutex_.unlock();
  }

  // May be called again after a failure. When the lock file can't be had, the named mutex stays
  // held, and the flags make the next try go on from there rather than lock it twice. Destruction
  // releases whatever was reached.
  bool Take(std::uint32_t wait_ms) override {
    if (!holds_mutex_ && !TakeOrWait(mutex_, name_, wait_ms)) return false;
    holds_mutex_ = true;
    if (file_lock_ != nullptr && !holds_file_) {
      // The played launcher is asked before the lock file's mutex is tried, and true means it
      // still holds the file. Letting wait_ms pass on the clock is up to that function.
      if (locks_.held_elsewhere && locks_.held_elsewhere(wait_ms)) return false;
      if (!TakeOrWait(*file_lock_, file_, wait_ms)) return false;
      holds_file_ = true;
      // This guard ends with the block, before guard_ is taken, so the two are not held together
      // here.
      const std::lock_guard<std::mutex> guard(locks_.lock_files_->guard);
      locks_.lock_files_->texts[file_] = about_me_;
    }
    const std::lock_guard<std::mutex> guard(locks_.guard_);
    locks_.acquired.push_back(name_);
    return true;
  }

  const std::string& FileFailure() const override { return file_failure_; }

  std::string Holder() override {
    if (locks_.held_elsewhere) return locks_.held_elsewhere_text;
    const std::lock_guard<std::mutex> guard(locks_.lock_files_->guard);
    // The text is not cleared on release, so after that it still names the last one who took the
    // lock. If nobody has, the lookup adds an empty entry, which LockFileTexts then shows.
    return locks_.lock_files_->texts[file_];
  }

 private:
  // A wait of any length waits until the lock is free: the launcher on the
  // other thread holds it for as long as the test makes it.
  bool TakeOrWait(std::mutex& lock, const std::string& name, std::uint32_t wait_ms) {
    if (lock.try_lock()) return true;
    if (wait_ms == 0) return false;
    // Reached just when another thread has the lock and the caller is willing to wait. The name is
    // the lock's or the lock file's, so a test can tell which of the two is contended.
    if (locks_.on_wait) locks_.on_wait(name);
    lock.lock();
    return true;
  }

  FakeLocks& locks_;
  const std::string name_;
  std::mutex& mutex_;
  const std::string file_;
  std::mutex* const file_lock_;
  const std::string about_me_;
  const std::string file_failure_;
  bool holds_mutex_ = false;
  bool holds_file_ = false;
};

FakeLocks::FakeLocks() : lock_files_(std::make_shared<LockFiles>()) {}

// Makes the mutex on first use. Entries are not removed, so the pointer stays valid after the
// guard is released.
std::mutex* FakeLocks::MutexIn(std::mutex& guard, std::map<std::string, std::unique_ptr<std::mutex>>& mutexes,
                               const std::string& name) {
  const std::lock_guard<std::mutex> held(guard);
  auto& slot = mutexes[name];
  if (!slot) slot = std::make_unique<std::mutex>();
  return slot.get();
}

// Locks nothing yet; that is left to Take. The named mutex belongs to this object, the lock file's
// to the LockFiles that several may share. Call ShareLockFilesWith before this, as the lock
// returned keeps a plain pointer into the current LockFiles.
std::unique_ptr<FolderLock> FakeLocks::Open(const std::string& name, const std::string& file,
                                            const std::string& about_me) {
  std::mutex* file_lock =
      file.empty() || file_failure ? nullptr : MutexIn(lock_files_->guard, lock_files_->locks, file);
  return std::make_unique<FakeFolderLock>(*this, name, *MutexIn(guard_, mutexes_, name), file, file_lock, about_me);
}

std::map<std::string, std::string> FakeLocks::LockFileTexts() {
  const std::lock_guard<std::mutex> guard(lock_files_->guard);
  return lock_files_->texts;
}

// The id is noted even when no process is handed out. The hook is copied, so setting
// previous_ide_ends later does not reach a process already opened.
EarlierProcess FakeProcesses::OpenEarlierProcess(std::int32_t process_id) {
  awaited_processes.push_back(process_id);
  if (previous_ide_started_later) return {nullptr, true};
  return {
      std::make_unique<FakeOtherProcess>(previous_ide_ends ? previous_ide_ends : [](std::uint32_t) { return true; }),
      false};
}

std::unique_ptr<AppendFile> FakeFileSystem::OpenForAppend(const std::string& path) {
  Before("open", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  operations.push_back("open " + path);
  // Looks at locked_ directly instead of calling Refused, so a failed open does not use up one of
  // a counted lock's failures.
  if (directories_.count(Key(path)) != 0 || locked_.count(Key(path)) != 0) return nullptr;
  // A missing file is created empty at once, before any write, and so is there for FileExists. An
  // existing one keeps its content.
  if (files_.count(Key(path)) == 0) files_[Key(path)] = {"", {2026, 1, 1, 12, 0, 0}, next_id_++};
  return std::make_unique<FakeAppendFile>(*this, path);
}

void FakeFileSystem::Append(const std::string& path, const std::string& text) {
  Before("write", path);
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  // A file removed while open takes the writes with it, as on Windows.
  if (const auto found = files_.find(Key(path)); found != files_.end()) found->second.content += text;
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
  // The braces list three characters, so a drive without an entry gives its root, as Windows does.
  return found == drive_directories.end() ? std::string{drive, ':', '\\'} : found->second;
}

std::string FakeRegionalFormats::ShortDateText(const FileTime& time) {
  // 5 March 2026 gives "05.03.2026".
  return TwoDigits(time.day) + "." + TwoDigits(time.month) + "." + std::to_string(time.year);
}

std::string FakeRegionalFormats::LongTimeText(const FileTime& time) {
  return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

StartResult FakeProcesses::Start(const std::string& program, const std::string& command_line) {
  // A scripted failure comes before everything else: it uses up no exit status and leaves no entry
  // in runs.
  if (!start_failures.empty()) {
    StartFailure failure = std::move(start_failures.front());
    start_failures.pop_front();
    return {nullptr, std::move(failure)};
  }
  // The file, and with it the status, as they are at that moment: another
  // launcher may be moving builds meanwhile.
  std::optional<std::uint32_t> status = 0;
  // Has and Content take the file mutex again inside this call, which works because it is
  // recursive. The exit_status_of hook also runs under it, so it must not wait for a thread that
  // needs the files.
  const std::optional<std::string> image = files_.AtOnce([&]() -> std::optional<std::string> {
    // Checked before the queue is touched, so starting a missing program leaves the statuses for
    // later starts.
    if (!files_.Has(program)) return std::nullopt;
    // The status is the started build's, decided before anything else happens.
    if (exit_status_of) {
      status = exit_status_of(program);
    } else if (!exit_statuses.empty()) {
      status = exit_statuses.front();
      exit_statuses.pop_front();
    }
    return files_.Content(program);
  });
  if (!image) return {nullptr, StartFailure{"The system cannot find the file specified."}};
  // Recorded before on_start runs, so the hook already finds this run at the back.
  runs.push_back({program, command_line, clock_.ticks, *image});
  if (on_start) on_start();
  // on_wait is copied at this moment; a hook set after the start does not reach this child.
  return {std::make_unique<FakeRunningProcess>(status, on_wait), std::nullopt};
}

void FakeClock::Pause(std::uint32_t milliseconds) {
  sleeps.push_back(milliseconds);
  // Advanced before the hook, so after_pause sees the time at the end of the pause: 1000 ticks and
  // a pause of 250 give 1250.
  ticks += milliseconds;
  if (after_pause) after_pause();
}

ModalResult FakeDialogs::Show(const Dialog& dialog) {
  shown.push_back(dialog);
  events_.push_back("dialog " + dialog.caption);
  // The dialog now waits for the user: the application goes idle.
  idle_.Notify();
  // Runs before the answers are looked at, so the hook can still queue the answer to this very
  // dialog.
  if (while_asking) while_asking(dialog);
  if (answers.empty()) return ModalResult::kCancel;
  const ModalResult answer = answers.front();
  answers.pop_front();
  return answer;
}

// True means the wait ended by itself, false that the user pressed the button. What the queued
// answer says plays no part, and ended is not asked in that case.
bool FakeDialogs::ShowWhileWaiting(const Dialog& dialog, const std::function<bool()>& ended) {
  shown.push_back(dialog);
  events_.push_back("dialog " + dialog.caption);
  idle_.Notify();
  if (while_asking) while_asking(dialog);
  if (!answers.empty()) {
    answers.pop_front();
    return false;
  }
  // A day of fifths of a second: a wait that never ends fails the test.
  for (int looks = 0; looks < 432000; ++looks) {
    // Asked before time moves, so a wait that is already over costs no ticks. At 200 ms a look,
    // 432000 looks make 86,400,000 ms.
    if (ended()) return true;
    clock_.ticks += 200;
  }
  throw std::logic_error("the wait told by \"" + dialog.text + "\" never ended");
}

// Nothing means the extension is not handled, while an exception means a PNG that can't be read.
// The extension must be in upper case.
std::optional<Picture> FakePictures::DecodePicture(const std::string& extension, const std::string& bytes) {
  if (extension != "PNG") return std::nullopt;
  // 24 bytes reach to the end of the height: 8 of signature, 8 of chunk length and type, then 4
  // each for width and height.
  if (decode_fails || bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
    throw std::runtime_error("Not a PNG picture");
  }
  auto read32 = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    // PNG numbers have the highest byte first: 00 00 01 2C is 300. Without the cast to unsigned
    // char, a byte from 0x80 up could be negative and set all the bits above it.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  // Checked before the casts to int and the allocation, so a wild size in the header can't ask for
  // more than 16384 by 16384 pixels.
  if (read32(16) > 16384 || read32(20) > 16384) throw std::runtime_error("Not a PNG picture");
  Picture picture;
  picture.width = static_cast<int>(read32(16));
  picture.height = static_cast<int>(read32(20));
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0xFF000000u);
  return picture;
}

std::unique_ptr<PictureWindow> FakeWindowSystem::CreateSplashWindow(const Picture& picture,
                                                                    const std::string& caption) {
  auto window = std::make_unique<FakePictureWindow>(*this, picture, caption);
  // A borrowed pointer: the caller owns the window, and its destructor clears this again.
  last_window = window.get();
  return window;
}

FakePictureWindow::FakePictureWindow(FakeWindowSystem& windows, const Picture& picture, std::string caption)
    : caption(std::move(caption)), width(picture.width), height(picture.height), windows_(windows) {
  ++windows_.live_windows;
  windows_.events.push_back("splash create");
}

FakePictureWindow::~FakePictureWindow() {
  --windows_.live_windows;
  if (visible_) windows_.visible_window = false;
  // Cleared just when it still points here; destroying an older window must not lose the newer
  // one.
  if (windows_.last_window == this) windows_.last_window = nullptr;
  windows_.events.push_back("splash destroy");
}

void FakePictureWindow::Show() {
  visible_ = true;
  windows_.visible_window = true;
  windows_.events.push_back("splash show");
}

void FakePictureWindow::Hide() {
  // Hiding a hidden window leaves no event, so a "splash hide" in the record means it was visible.
  // Destroying a visible window records the destruction alone.
  if (visible_) windows_.events.push_back("splash hide");
  visible_ = false;
  windows_.visible_window = false;
}

}  // namespace duviradi::testkit
