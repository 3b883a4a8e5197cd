#pragma once

#include <string>

#include "platform/WindowSystem.h"

struct IWICImagingFactory;

namespace duviradi::win32 {

// Decodes PNG bytes with WIC's factory into premultiplied 32-bit BGRA.
// Throws std::runtime_error naming the failing step.
Picture DecodePng(IWICImagingFactory& factory, const std::string& bytes);

}  // namespace duviradi::win32
