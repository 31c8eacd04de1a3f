/*
 * Builds the smaller image in a fresh buffer, reading the source through a clamped lookup, and
 * writes the new size back only after the last read, since that lookup still depends on the old
 * width and height.
 */
#include "engine/core/image_data.h"

#include <algorithm>

namespace engine {

std::vector<uint8_t> HalvePixels(const std::vector<uint8_t>& pixels, int& width, int& height,
                                 int bpp, bool keepOddEdge) {
  const int w = keepOddEdge ? (width + 1) / 2 : width / 2,
            h = keepOddEdge ? (height + 1) / 2 : height / 2;
  const size_t stride = static_cast<size_t>(bpp);
  std::vector<uint8_t> half(static_cast<size_t>(w) * static_cast<size_t>(h) * stride);
  auto at = [&](int x, int y, int c) {
    // With width 5 and keepOddEdge, w is 3 and x = 2 asks for columns 4 and 5; the clamp makes
    // both read column 4.
    const size_t i = static_cast<size_t>(std::min(y, height - 1)) * static_cast<size_t>(width) +
                     static_cast<size_t>(std::min(x, width - 1));
    return static_cast<int>(pixels[i * stride + static_cast<size_t>(c)]);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < bpp; ++c) {
        const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                        at(2 * x + 1, 2 * y + 1, c);
        half[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * stride +
             static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
      }
  width = w;
  height = h;
  return half;
}

}  // namespace engine
