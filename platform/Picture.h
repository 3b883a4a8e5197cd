#pragma once

#include <cstdint>
#include <vector>

namespace duviradi {

// Decoded picture, 32-bit BGRA, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace duviradi
