/*
 * Ties a collider to the physics system while it is enabled, and keeps its Bullet shape together
 * with the scale and fields it was built from, so PhysicsBody can tell when to build it again.
 */
#include "engine/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"

namespace engine {

Collider::State::State() = default;
Collider::State::State(const State&) {}
Collider::State::~State() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
  state_.system = gameObject()->engine()->GetSystem<PhysicsSystem>();
  if (state_.system) state_.system->Register(this);
}

void Collider::OnDisable() {
  if (state_.system) state_.system->Unregister(this);
  state_.system = nullptr;
}

// Unlinks again: a destroyed object's components are not all told OnDisable first.
void Collider::OnDestroy() { OnDisable(); }

bool Collider::ShapeOutdated(const glm::vec3& absScale) const {
  // The built scale starts at zero, so a collider not yet built is outdated at any other scale.
  return state_.builtScale != absScale || FieldsChanged();
}

void Collider::BuildShape(const glm::vec3& absScale, const PhysicsSettings& settings) {
  glm::vec3 offset(0.0f);
  state_.shape = MakeShape(absScale, settings, offset);
  state_.offset = offset;
  state_.builtScale = absScale;
  // Done even when MakeShape gave null, so a collider without a shape does not look outdated at
  // every sync.
  RememberFields();
}

}  // namespace engine
