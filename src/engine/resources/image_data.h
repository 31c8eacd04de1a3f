#pragma once
// Decoded picture pixels as Resources hands them to the game, which makes textures from them.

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

}  // namespace engine
