#pragma once

// Pictures from the bytes a resource holds.

#include <optional>
#include <string>

#include "platform/Picture.h"

namespace duviradi {

class Pictures {
 public:
  virtual ~Pictures() = default;
  // Nothing when no decoder is registered for the extension; throws
  // std::exception when the bytes cannot be decoded.
  virtual std::optional<Picture> DecodePicture(const std::string& extension, const std::string& bytes) = 0;
};

}  // namespace duviradi
