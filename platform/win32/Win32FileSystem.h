#pragma once

#include "platform/FileSystem.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  std::optional<FileTime> FileAge(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool ClearReadOnly(const std::string& path) override;
  std::optional<FileHead> ReadHead(const std::string& path, std::size_t max_bytes) override;
  std::optional<std::string> FolderIdentity(const std::string& path) override;
  std::vector<std::string> FilesMatching(const std::string& pattern) override;
  std::string LastErrorText() override;
  FileError LastError() override;
  std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override;

 private:
  // Keeps the error of a failed call and the path it concerned, which fills
  // the system text's insert ("%1 is not a valid Win32 application").
  bool Remember(BOOL ok, const std::string& path);
  DWORD last_error_ = ERROR_SUCCESS;
  std::string last_path_;
};

}  // namespace duviradi::win32
