#include "engine/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <glm/common.hpp>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_settings.h"

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& absScale,
                                                         const PhysicsSettings& settings,
                                                         glm::vec3& offset) const {
  // A flat box (a size of 0 on one axis) still needs a little thickness to collide.
  const glm::vec3 half = glm::max(glm::abs(size) * absScale * 0.5f, glm::vec3(1e-3f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The margin rounds the box inside its extents; it must stay well under the thinnest half.
  box->setMargin(std::min(settings.boxMargin, 0.5f * std::min({half.x, half.y, half.z})));
  offset = center * absScale;
  return box;
}

}  // namespace engine
