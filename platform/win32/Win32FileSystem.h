#pragma once

#include "platform/Platform.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  std::optional<FileTime> FileAge(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::string LastErrorText() override;
  std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override;

 private:
  bool Remember(BOOL ok);
  DWORD last_error_ = ERROR_SUCCESS;
};

}  // namespace duviradi::win32
