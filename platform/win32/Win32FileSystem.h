#pragma once

#include "platform/FileSystem.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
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
};

// What a system error code means for a file step: kInUse for a hold that
// passes (sharing or byte-range lock violation), kDenied for access denied.
FileError FileErrorOf(DWORD error);

}  // namespace duviradi::win32
