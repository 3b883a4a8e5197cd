// The launcher as shipped, with two differences for the tests of launchers
// that share a folder: it stops in the middle of a swap until the test lets
// it go on, and it tells the test when another launcher keeps it out of the
// folder. So a test can start a second launcher (on another machine, say)
// while the first holds the folder with its new build half put in place,
// and let the first go on once the second waits, whatever the machines'
// pace.
//
// The handshake is files in the folder named by DUVIRADI_SWAP_HOLD:
// - "moving": written just before the new build is renamed into place; the
//   launcher goes on once "go" exists (or after a minute, so a test that
//   died holds nothing);
// - "kept-out": written when the folder's lock is held by another launcher,
//   before the launcher waits for it.

#include <memory>
#include <string>

#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/HeldLauncher.h"

namespace {

using namespace duviradi;

using testkit::HoldUntil;
using testkit::Note;

bool EndsWithPendingName(const std::string& path) {
  const std::string name = "duviradi.new.exe";
  if (path.size() < name.size()) return false;
  return lstrcmpiA(path.substr(path.size() - name.size()).c_str(), name.c_str()) == 0;
}

class HeldSwapFiles : public FileSystem {
 public:
  HeldSwapFiles(FileSystem& files, std::wstring folder) : files_(files), folder_(std::move(folder)) {}

  bool FileExists(const std::string& path) override { return files_.FileExists(path); }
  bool DirectoryExists(const std::string& path) override { return files_.DirectoryExists(path); }
  std::optional<FileTime> FileAge(const std::string& path) override { return files_.FileAge(path); }
  FileResult RemoveFile(const std::string& path) override { return files_.RemoveFile(path); }
  FileResult RenameFile(const std::string& from, const std::string& to) override {
    if (!held_ && EndsWithPendingName(from)) {
      held_ = true;
      Note(folder_ + L"moving");
      HoldUntil(folder_ + L"go");
    }
    return files_.RenameFile(from, to);
  }
  void ClearReadOnly(const std::string& path) override { files_.ClearReadOnly(path); }
  FileResult ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head) override {
    return files_.ReadHead(path, max_bytes, head);
  }
  std::optional<std::string> FolderIdentity(const std::string& path) override { return files_.FolderIdentity(path); }
  std::optional<std::string> FileIdentity(const std::string& path) override { return files_.FileIdentity(path); }
  std::vector<std::string> FilesMatching(const std::string& pattern) override { return files_.FilesMatching(pattern); }
  std::vector<FileHolder> HoldersOf(const std::vector<std::string>& paths) override { return files_.HoldersOf(paths); }
  std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override { return files_.OpenForAppend(path); }

 private:
  FileSystem& files_;
  const std::wstring folder_;
  bool held_ = false;
};

class NotedLock : public FolderLock {
 public:
  NotedLock(std::unique_ptr<FolderLock> lock, const std::wstring& folder) : lock_(std::move(lock)), folder_(folder) {}

  bool Take(std::uint32_t wait_ms) override {
    if (lock_->Take(0)) return true;
    Note(folder_ + L"kept-out");
    return lock_->Take(wait_ms);
  }
  const std::string& FileFailure() const override { return lock_->FileFailure(); }
  std::string Holder() override { return lock_->Holder(); }

 private:
  std::unique_ptr<FolderLock> lock_;
  const std::wstring& folder_;
};

class NotedLocks : public Locks {
 public:
  NotedLocks(Locks& locks, std::wstring folder) : locks_(locks), folder_(std::move(folder)) {}

  std::unique_ptr<FolderLock> Open(const std::string& name, const std::string& file,
                                   const std::string& about_me) override {
    std::unique_ptr<FolderLock> lock = locks_.Open(name, file, about_me);
    if (!lock) return lock;
    return std::make_unique<NotedLock>(std::move(lock), folder_);
  }

 private:
  Locks& locks_;
  const std::wstring folder_;
};

}  // namespace

int main() {
  return duviradi::testkit::HeldLauncherMain([](Platform& shipped) {
    const std::wstring folder = duviradi::testkit::HoldFolder(L"DUVIRADI_SWAP_HOLD");
    HeldSwapFiles files(shipped.files, folder);
    NotedLocks locks(shipped.locks, folder);
    Platform held = duviradi::testkit::Replacing(shipped, {.files = &files, .locks = &locks});
    return RunLauncherProgram(held);
  });
}
