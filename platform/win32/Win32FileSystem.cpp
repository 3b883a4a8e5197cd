#include "platform/win32/Win32FileSystem.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/win32/FileHolders.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

}  // namespace

FileError FileErrorOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return FileError::kNone;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileError::kInUse;
    case ERROR_ACCESS_DENIED:
      return FileError::kDenied;
    default:
      return FileError::kOther;
  }
}

namespace {

// The result of a call, read right after it: the path fills the system
// text's insert ("%1 is not a valid Win32 application").
FileResult Outcome(BOOL ok, const std::string& path) {
  if (ok) return {};
  const DWORD error = GetLastError();
  // A failure that left no code still failed.
  if (error == ERROR_SUCCESS) return {FileError::kOther, SystemErrorText(ERROR_GEN_FAILURE, path)};
  return {FileErrorOf(error), SystemErrorText(error, path)};
}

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

FileResult Win32FileSystem::RemoveFile(const std::string& path) {
  return Outcome(DeleteFileW(Widen(path).c_str()), path);
}

FileResult Win32FileSystem::RenameFile(const std::string& from, const std::string& to) {
  // No MOVEFILE_REPLACE_EXISTING: a file under the new name is never replaced.
  return Outcome(MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), 0), from);
}

void Win32FileSystem::ClearReadOnly(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
}

FileResult Win32FileSystem::ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head) {
  // Shared with readers only: a build tool still writing the file (as fopen
  // does, sharing reading and writing) keeps it out, so the bytes read are
  // never those of a half-written file. Its sharing violation counts as "in
  // use", which the caller waits out.
  UniqueFileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Outcome(FALSE, path);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return Outcome(FALSE, path);
  FileHead read_head;
  read_head.size = static_cast<std::uint64_t>(size.QuadPart);
  read_head.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(read_head.size, max_bytes)));
  std::size_t filled = 0;
  while (filled < read_head.bytes.size()) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), read_head.bytes.data() + filled, static_cast<DWORD>(read_head.bytes.size() - filled),
                  &read, nullptr)) {
      return Outcome(FALSE, path);
    }
    if (read == 0) break;
    filled += read;
  }
  read_head.bytes.resize(filled);
  head = std::move(read_head);
  return {};
}

namespace {

// Volume serial number and file index: the same through every name of one
// file or folder, kept by a rename. Backup semantics open a folder; no access
// right is asked for, only its attributes, so nothing another program does
// with it (a running IDE, a scanner) is in the way.
std::optional<std::string> IdentityOf(const std::string& path, bool folder) {
  const UniqueFileHandle entry(CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!entry || !GetFileInformationByHandle(entry.Get(), &info)) return std::nullopt;
  if (((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) return std::nullopt;
  return HexDigits(info.dwVolumeSerialNumber, 8, false) + HexDigits(info.nFileIndexHigh, 8, false) +
         HexDigits(info.nFileIndexLow, 8, false);
}

}  // namespace

std::optional<std::string> Win32FileSystem::FolderIdentity(const std::string& path) { return IdentityOf(path, true); }

std::optional<std::string> Win32FileSystem::FileIdentity(const std::string& path) { return IdentityOf(path, false); }

std::vector<std::string> Win32FileSystem::FilesMatching(const std::string& pattern) {
  std::vector<std::string> found;
  const std::string directory = pattern.substr(0, pattern.find_last_of("\\/") + 1);
  WIN32_FIND_DATAW data{};
  const UniqueFind search(FindFirstFileW(Widen(pattern).c_str(), &data));
  if (!search) return found;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) found.push_back(directory + Narrow(data.cFileName));
  } while (FindNextFileW(search.Get(), &data));
  return found;
}

std::vector<FileHolder> Win32FileSystem::HoldersOf(const std::vector<std::string>& paths) {
  return win32::HoldersOf(paths);
}

std::unique_ptr<AppendFile> Win32FileSystem::OpenForAppend(const std::string& path) {
  UniqueFileHandle file(CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::make_unique<Win32AppendFile>(std::move(file));
}

}  // namespace duviradi::win32
