/*
 * Resizes 32-bit pictures by weighted sums, one axis at a time. For each axis a table first says
 * which source pixels feed each target pixel and how strongly. The vertical pass then writes
 * unrounded channels into an intermediate, and the horizontal pass reads that and rounds once, at
 * the very end.
 */
#include "splash/PictureScaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace duviradi {
namespace {

using Channels = std::array<double, 4>;

// Lowest byte first, the order Pack writes back; all four channels are treated alike.
Channels Unpack(std::uint32_t pixel) {
  return {static_cast<double>(pixel & 0xFF), static_cast<double>((pixel >> 8) & 0xFF),
          static_cast<double>((pixel >> 16) & 0xFF), static_cast<double>(pixel >> 24)};
}

std::uint32_t Pack(const Channels& channels) {
  std::uint32_t pixel = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Without the clamp a sum that came out above 255 would spill into the next channel's bits.
    const auto value = static_cast<std::uint32_t>(std::clamp(std::lround(channels[i]), 0L, 255L));
    pixel |= value << (8 * i);
  }
  return pixel;
}

// For one axis: which source pixels each target pixel takes, with weights
// that add up to one.
struct Tap {
  int index;
  double weight;
};

std::vector<std::vector<Tap>> Taps(int source_size, int target_size) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(target_size));
  const double ratio = static_cast<double>(source_size) / target_size;
  for (int t = 0; t < target_size; ++t) {
    auto& list = taps[static_cast<std::size_t>(t)];
    if (ratio >= 1.0) {
      // Area: the target pixel covers [t * ratio, (t + 1) * ratio) of the source.
      const double from = t * ratio;
      const double to = from + ratio;
      // From 3 pixels to 2 the ratio is 1.5: target 0 takes pixel 0 by 1/1.5 and pixel 1 by
      // 0.5/1.5, target 1 takes the other half of pixel 1 and all of pixel 2.
      for (int s = static_cast<int>(from); s < source_size && s < to; ++s) {
        const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
        if (covered > 0) list.push_back({s, covered / ratio});
      }
    } else {
      // Linear between the two nearest source pixel centres.
      const double centre = (t + 0.5) * ratio - 0.5;
      // From 2 pixels to 4, target 1 has its centre at 0.25 and mixes pixels 0 and 1 by 0.75 and
      // 0.25. Target 0 lies at -0.25, so the clamps give pixel 0 the full weight.
      const int left = std::clamp(static_cast<int>(std::floor(centre)), 0, source_size - 1);
      const int right = std::min(left + 1, source_size - 1);
      const double share = std::clamp(centre - left, 0.0, 1.0);
      list.push_back({left, 1.0 - share});
      list.push_back({right, share});
    }
  }
  return taps;
}

}  // namespace

Picture ScalePicture(const Picture& source, int width, int height) {
  if (source.width == width && source.height == height) return source;
  Picture target{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  // Taps divides by the target size, so a zero size has to leave before it.
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return target;
  const auto columns = Taps(source.width, width);
  const auto rows = Taps(source.height, height);
  // Rows first into a wide intermediate, then columns.
  std::vector<Channels> across(static_cast<std::size_t>(source.width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      Channels sum{};
      for (const Tap& tap : rows[static_cast<std::size_t>(y)]) {
        const Channels c = Unpack(source.pixels[static_cast<std::size_t>(tap.index) * source.width + x]);
        for (std::size_t i = 0; i < 4; ++i) sum[i] += c[i] * tap.weight;
      }
      across[static_cast<std::size_t>(y) * source.width + x] = sum;
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Channels sum{};
      for (const Tap& tap : columns[static_cast<std::size_t>(x)]) {
        const Channels& c = across[static_cast<std::size_t>(y) * source.width + tap.index];
        for (std::size_t i = 0; i < 4; ++i) sum[i] += c[i] * tap.weight;
      }
      target.pixels[static_cast<std::size_t>(y) * width + x] = Pack(sum);
    }
  }
  return target;
}

}  // namespace duviradi
