#pragma once

// Holds a file open with no sharing, so that Windows refuses to delete or
// rename it until the holder lets go.

#include <string>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::testkit {

class FileHolder {
 public:
  explicit FileHolder(const std::string& path)
      : file_(CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {}
  bool Holding() const { return static_cast<bool>(file_); }
  void Release() { file_.Reset(); }

 private:
  win32::UniqueFileHandle file_;
};

}  // namespace duviradi::testkit
