#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_system.h"

namespace engine {
namespace {
// The Bullet body when it is in the world and dynamic, after pending changes are applied.
btRigidBody* Dynamic(PhysicsSystem* system, PhysicsBody* body) {
  if (!system || !body) return nullptr;
  if (body->dirty()) system->SyncTransforms();
  return body->inWorld() && body->kind() == PhysicsBody::Kind::Dynamic ? &body->body() : nullptr;
}
// The same, to be set in motion: a body held at rest as ground is let go first.
btRigidBody* Movable(PhysicsSystem* system, PhysicsBody* body) {
  btRigidBody* b = Dynamic(system, body);
  if (b) body->Release();
  return b;
}
}  // namespace

void Rigidbody::OnEnable() {
  state_.system = gameObject()->engine()->GetSystem<PhysicsSystem>();
  if (state_.system) state_.system->Register(this);
}

void Rigidbody::OnDisable() {
  if (state_.system) state_.system->Unregister(this);
  // With the system null, a second call from OnDestroy does nothing.
  state_.system = nullptr;
}

// Unlinks again: a destroyed object's components are not all told OnDisable first.
void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::SetKinematic(bool kinematic) {
  // Setting the same value again must not detach the body from the world.
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (state_.system) state_.system->OnKinematicChanged(this);
}

glm::vec3 Rigidbody::velocity() const {
  const btRigidBody* b = Dynamic(state_.system, state_.body);
  return b ? ToGlm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (btRigidBody* b = Movable(state_.system, state_.body)) {
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  }
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
  // Divided here rather than by Bullet, whose inverse mass may still be the one before a change
  // that the next step applies. The floor is the one the body is built with.
  if (btRigidBody* b = Movable(state_.system, state_.body)) {
    b->setLinearVelocity(b->getLinearVelocity() + ToBt(impulse / std::max(mass, 1e-4f)));
    b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* b = Dynamic(state_.system, state_.body);
  return b ? ToGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (btRigidBody* b = Movable(state_.system, state_.body)) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = Dynamic(state_.system, state_.body);
  // A body merely slow enough to want sleep still counts as awake.
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Movable(state_.system, state_.body)) b->activate(true);
}

void Rigidbody::SyncFromTransform() {
  if (state_.system) state_.system->SyncTransforms();
}

}  // namespace engine
