#pragma once
// An axis-aligned rectangle in some 2D space (a UI element's local space, canvas units, or screen
// pixels): corner (x, y) at the bottom-left, y up. Plain value type; knows nothing else.

#include <glm/vec2.hpp>

namespace engine {

struct UIRect {
  float x = 0.0f;  // left edge
  float y = 0.0f;  // bottom edge
  float width = 0.0f;
  float height = 0.0f;

  static UIRect FromMinMax(glm::vec2 mn, glm::vec2 mx) {
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside, so a tap exactly on a shared edge still lands somewhere.
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool operator==(const UIRect&) const = default;
};

}  // namespace engine
