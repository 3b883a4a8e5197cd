#pragma once

#include "base/Lazy.h"
#include "platform/Pictures.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {

// PNG through WIC. COM's library is loaded, and COM started for this
// thread, with the first picture only: a start with "--nsc" loads neither
// it nor the libraries it brings.
class Win32Pictures : public Pictures {
 public:
  Win32Pictures() = default;
  ~Win32Pictures() override;
  Win32Pictures(const Win32Pictures&) = delete;
  Win32Pictures& operator=(const Win32Pictures&) = delete;

  std::optional<Picture> DecodePicture(const std::string& extension, const std::string& bytes) override;

 private:
  // COM's library, COM started for this thread on the first call.
  const UniqueLibrary& Ole32();

  Lazy<UniqueLibrary> ole32_;
  bool com_initialized_ = false;
};

}  // namespace duviradi::win32
