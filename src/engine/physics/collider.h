#pragma once
// Base of the colliders: the shape of an object for collisions and ray casts.
//
// A collider joins the Rigidbody on its own object; without one its object is static (the
// floor, the walls) and still follows its Transform when that moves. Switching a collider off
// (SetEnabled(false), or deactivating its object) takes it out of collisions and ray casts at
// once. Shapes scale with the Transform's lossy scale. Depends on PhysicsSystem; knows nothing of
// rendering or the game.

#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/component.h"

class btCollisionShape;

namespace engine {

class PhysicsSystem;
class PhysicsBody;
struct PhysicsSettings;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other) {}
  ~Collider() override;

  // The Bullet shape as last built (null before the first build), for the physics system.
  btCollisionShape* shape() const { return state_.shape.get(); }
  // Offset of the shape from the object's origin, in the object's scaled local frame.
  glm::vec3 shapeOffset() const { return state_.offset; }
  // True when the fields or the scale no longer match the built shape.
  bool ShapeOutdated(const glm::vec3& absScale) const;
  // Builds the shape for the given (positive) lossy scale.
  void BuildShape(const glm::vec3& absScale, const PhysicsSettings& settings);

 protected:
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

  // The shape at the given scale, and its offset; `absScale` has no negative components.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& absScale,
                                                      const PhysicsSettings& settings,
                                                      glm::vec3& offset) const = 0;
  // True when the fields that MakeShape reads changed since the last MakeShape.
  virtual bool FieldsChanged() const = 0;
  virtual void RememberFields() = 0;

 private:
  friend class PhysicsBody;
  friend class PhysicsSystem;
  // Run-time link to the world; a copy made by Instantiate starts unlinked.
  struct State {
    State();
    State(const State&);
    // An assigned state keeps its own link to the world: nothing to guard against self-assignment.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    State& operator=(const State&) { return *this; }
    ~State();
    PhysicsSystem* system = nullptr;
    PhysicsBody* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 builtScale{0.0f};
    glm::vec3 offset{0.0f};
  };
  State state_;
};

}  // namespace engine
