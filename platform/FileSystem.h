#pragma once

// Files as the launcher sees them. Paths are UTF-8 text; the Windows layer
// converts at its edge.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileTime.h"

namespace duviradi {

class AppendFile {
 public:
  virtual ~AppendFile() = default;
  virtual void Write(const std::string& text) = 0;
};

// How a file step failed. In use: another program holds the file (a sharing
// or lock violation), which passes. Denied: the system doesn't allow it,
// which waiting doesn't change: a folder this user may not change, or the
// file of a program that runs (Windows lets it be renamed, not deleted).
enum class FileError { kNone, kInUse, kDenied, kOther };

// What a file step came to, returned with the step: done, or the kind of
// failure with the system's text (the file's path in place of any insert).
struct FileResult {
  FileError error = FileError::kNone;
  std::string text;

  bool Done() const { return error == FileError::kNone; }
  explicit operator bool() const { return Done(); }
};

// A program that has a file open, as the system names it.
struct FileHolder {
  std::string name;
  std::uint32_t process_id = 0;
};

// The first bytes of a file and its whole size.
struct FileHead {
  std::string bytes;
  std::uint64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True for an existing file that is not a directory.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  virtual std::optional<FileTime> FileAge(const std::string& path) = 0;
  virtual FileResult RemoveFile(const std::string& path) = 0;
  // Fails when `to` exists: never replaces a file.
  virtual FileResult RenameFile(const std::string& from, const std::string& to) = 0;
  // Clears the read-only attribute, if set; a failure shows in the step that
  // follows (the delete or rename it was cleared for).
  virtual void ClearReadOnly(const std::string& path) = 0;
  // Up to `max_bytes` from the start of the file into `head`; "in use" while
  // another program has it open for writing.
  virtual FileResult ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head) = 0;
  // One text for every name of one folder (a second drive letter, a short
  // name, a "\\?\" prefix, another letter case); nothing when the system
  // can't tell.
  virtual std::optional<std::string> FolderIdentity(const std::string& path) = 0;
  // The same for a file: a text that follows the file through renames and
  // differs for another file; nothing when it is missing or the system
  // can't tell.
  virtual std::optional<std::string> FileIdentity(const std::string& path) = 0;
  // Full paths of the files whose names match `pattern` ("C:\x\a.*.exe",
  // one "*" in the name part).
  virtual std::vector<std::string> FilesMatching(const std::string& pattern) = 0;
  // The programs that hold any of `paths` open; nothing when the system
  // can't say, or takes longer than a moment to.
  virtual std::vector<FileHolder> HoldersOf(const std::vector<std::string>& paths) = 0;
  // Opens for appending, creating the file when missing, shared for reading
  // and writing with other processes. Null when it cannot be opened.
  virtual std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) = 0;
};

}  // namespace duviradi
