#pragma once

#include "platform/Pictures.h"

namespace duviradi::win32 {

// PNG through WIC. COM is started for this thread on the first picture
// only: a start with "--nsc" never pays for it.
class Win32Pictures : public Pictures {
 public:
  Win32Pictures() = default;
  ~Win32Pictures() override;
  Win32Pictures(const Win32Pictures&) = delete;
  Win32Pictures& operator=(const Win32Pictures&) = delete;

  std::optional<Picture> DecodePicture(const std::string& extension, const std::string& bytes) override;

 private:
  bool com_initialized_ = false;
};

}  // namespace duviradi::win32
