#pragma once
// A physical body for its object: mass, gravity, the kinematic switch, velocities and impulses.
//
// The body joins the world when the component is enabled on an active object and leaves it when
// the component is disabled, its object deactivated or destroyed. Its shape is the enabled
// colliders of the same object (none: it falls, touching nothing).
//
// Transform and body: a dynamic body writes its world pose to the Transform after every step; a
// kinematic one follows the Transform. Changes the game makes to the Transform between steps
// (placing a piece right after Instantiate, a teleport) are picked up before the next step or
// ray cast; SyncFromTransform does it at once. Depends on PhysicsSystem.

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

class PhysicsSystem;
class PhysicsBody;

class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  ENGINE_COMPONENT_NAME(Rigidbody)

  float mass = 1.0f;       // > 0; changes are applied at the next step
  bool useGravity = true;  // changes are applied at the next step

  bool isKinematic() const { return kinematic_; }
  // Kinematic: no longer moved by physics, follows its Transform. Back to dynamic: falls from
  // where its Transform is now, in its current orientation, with zero velocity.
  void SetKinematic(bool kinematic);

  // Units per second and radians per second in world space; zero while the body is not in the
  // world or is kinematic. Setting them wakes the body; ignored when not dynamic.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  // A push through the centre of mass (mass times units per second, world space): the velocity
  // changes at once by impulse / mass, the mass as set now. Wakes the body; ignored when not
  // dynamic, like SetVelocity.
  void AddImpulse(const glm::vec3& impulse);

  bool IsSleeping() const;
  void WakeUp();

  // Moves the body to the Transform's pose now instead of at the next step.
  void SyncFromTransform();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsBody;
  friend class PhysicsSystem;
  struct State {
    State() = default;
    State(const State&) {}
    // An assigned state keeps its own link to the world: nothing to guard against self-assignment.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    State& operator=(const State&) { return *this; }
    PhysicsSystem* system = nullptr;
    PhysicsBody* body = nullptr;
  };
  bool kinematic_ = false;
  State state_;
};

}  // namespace engine
