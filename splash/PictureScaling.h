#pragma once

#include "platform/WindowSystem.h"

namespace duviradi {

// The picture at another size. Shrinking averages every source pixel by the
// share of it that each target pixel covers (sharp edges stay smooth, no
// moiré); growing interpolates between the four nearest pixels.
Picture ScalePicture(const Picture& source, int width, int height);

}  // namespace duviradi
