#pragma once
// Decoded picture pixels as Resources hands them to the game, which makes textures from them.
// Plain data at the bottom of the engine: the platform (a window icon), resources, textures and
// the UI atlas all pass it around. Depends on the standard library alone.

#include <cstdint>
#include <vector>

namespace engine {

struct ImageData {
  int width = 0;   // pixels
  int height = 0;  // pixels
  // RGBA8, 4 bytes a pixel, rows from the top of the picture down, no padding between rows.
  std::vector<uint8_t> pixels;

  bool empty() const { return pixels.empty(); }
};

// One halving of premultiplied pixels (`bpp` bytes a pixel, rows from the top, packed tight),
// each new pixel the rounded mean of a 2x2 box: premultiplied colour averages as alpha does, so
// no dark fringes at the edges. An odd last row or column is left out (floor, as GL sizes a mip
// level) or, with `keepOddEdge`, averaged with itself (ceil). `width` and `height` are updated;
// both must be at least 2.
std::vector<uint8_t> HalvePixels(const std::vector<uint8_t>& pixels, int& width, int& height,
                                 int bpp, bool keepOddEdge);

}  // namespace engine
