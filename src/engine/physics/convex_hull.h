#pragma once
// Reduces a point cloud to the few points of a convex hull that keep its shape: the extreme
// points along a fixed, even spread of directions (the six axes first, so the bounding box is
// exact). Geometry only (Bullet's hull computer inside); no engine objects.

#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace engine {

class ConvexHull {
 public:
  // At most `maxPoints` (6 or more: the six axis extremes stay) distinct points of the hull of
  // `points`, in a stable order.
  static std::vector<glm::vec3> Simplify(std::span<const glm::vec3> points, int maxPoints);
};

}  // namespace engine
