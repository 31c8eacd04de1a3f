#pragma once
// A picture for an Image: a region of the UI atlas plus nine-slice borders. The borders are in
// the sprite's pixels; pixelsPerUnit says how many sprite pixels make one canvas unit, so a
// rounded-rectangle sprite made for a 40-unit radius draws 40-unit corners at any size.
// Sprites are shared, immutable values (SpritePtr); UIResources makes and caches them.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/ui_atlas.h"

namespace engine {

struct Sprite {
  std::string name;
  AtlasRegion region;
  glm::vec4 border{0.0f};  // left, bottom, right, top, sprite pixels
  float pixelsPerUnit = 1.0f;
  // Generated shapes: the corner radius and the transparent margin around the shape, in canvas
  // units at pixelsPerUnit (zero for pictures).
  float shapeRadius = 0.0f;
  float shapeMargin = 0.0f;

  glm::vec2 pixelSize() const {
    return {static_cast<float>(region.w), static_cast<float>(region.h)};
  }
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
