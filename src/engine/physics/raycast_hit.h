#pragma once
// What a ray cast found: the collider, the point and surface normal in world space, and the
// distance from the ray's origin along its (unit) direction. Plain data.

#include <glm/vec3.hpp>

namespace engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  // collider->gameObject() is the object hit
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;  // units
};

}  // namespace engine
