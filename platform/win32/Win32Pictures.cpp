#include "platform/win32/Win32Pictures.h"

#include <objbase.h>

#include "platform/win32/PictureDecoder.h"

namespace duviradi::win32 {

Win32Pictures::~Win32Pictures() {
  if (com_initialized_) CoUninitialize();
}

std::optional<Picture> Win32Pictures::DecodePicture(const std::string& extension, const std::string& bytes) {
  if (extension != "PNG") return std::nullopt;
  if (!com_initialized_) com_initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  return DecodePng(bytes);
}

}  // namespace duviradi::win32
