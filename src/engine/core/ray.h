#pragma once
// A ray in world space, shared by cameras (screen-point rays) and physics (ray casts).

#include <glm/glm.hpp>

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Colours are RGBA, each channel 0..1.
using Color = glm::vec4;

}  // namespace engine
