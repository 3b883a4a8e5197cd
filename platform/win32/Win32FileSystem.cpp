#include "platform/win32/Win32FileSystem.h"

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

class Win32AppendFile : public AppendFile {
 public:
  explicit Win32AppendFile(UniqueFileHandle file) : file_(std::move(file)) {}
  void Write(const std::string& text) override {
    DWORD written = 0;
    // Opened for appending only: each write lands at the current end, even
    // when the IDE writes to the same file in between.
    WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

 private:
  UniqueFileHandle file_;
};

}  // namespace

bool Win32FileSystem::FileExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::DirectoryExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<FileTime> Win32FileSystem::FileAge(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
    return std::nullopt;
  }
  return FileTime{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                  time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

bool Win32FileSystem::Remember(BOOL ok) {
  last_error_ = ok ? ERROR_SUCCESS : GetLastError();
  return ok != FALSE;
}

bool Win32FileSystem::RemoveFile(const std::string& path) { return Remember(DeleteFileW(Widen(path).c_str())); }

bool Win32FileSystem::RenameFile(const std::string& from, const std::string& to) {
  // No MOVEFILE_REPLACE_EXISTING: a file under the new name is never replaced.
  return Remember(MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), 0));
}

std::string Win32FileSystem::LastErrorText() { return SystemErrorText(last_error_); }

std::unique_ptr<AppendFile> Win32FileSystem::OpenForAppend(const std::string& path) {
  UniqueFileHandle file(CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::make_unique<Win32AppendFile>(std::move(file));
}

}  // namespace duviradi::win32
