#pragma once

#include <string>

#include "platform/WindowSystem.h"

namespace duviradi::win32 {

// Decodes PNG bytes with WIC into premultiplied 32-bit BGRA. Throws
// std::runtime_error naming the failing step.
Picture DecodePng(const std::string& bytes);

}  // namespace duviradi::win32
