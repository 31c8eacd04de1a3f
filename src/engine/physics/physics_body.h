#pragma once
// One Bullet body for one scene object that carries physics components: its Rigidbody (if
// any) and its enabled colliders. Internal to the physics system, which owns every PhysicsBody;
// game code never sees it. The body is static without a Rigidbody, else dynamic or kinematic.
//
// Invariant: the body refers only to components that are enabled on an active object; a
// component that goes away unlinks itself at once, so nothing here can dangle.

#include <btBulletDynamicsCommon.h>

#include "engine/physics/box_pair_algorithm.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class PhysicsSystem;
class Rigidbody;

class PhysicsBody {
 public:
  enum class Kind { Static, Dynamic, Kinematic };

  PhysicsBody(PhysicsSystem& system, GameObject* go);
  ~PhysicsBody();
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  GameObject* gameObject() const { return go_; }
  Rigidbody* rigidbody() const { return rigidbody_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  btRigidBody& body() { return body_; }
  const btRigidBody& body() const { return body_; }
  Kind kind() const { return kind_; }
  bool inWorld() const { return inWorld_; }
  bool empty() const { return !rigidbody_ && colliders_.empty(); }
  bool dirty() const { return dirty_; }
  bool hasShape() const { return !colliders_.empty(); }

  void SetRigidbody(Rigidbody* rb);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  // The collider behind a ray hit; `childIndex` is the compound child, or -1.
  Collider* ColliderForHit(int childIndex) const;

  // Out of the world at once (waking what rested on it); Rebuild puts it back.
  void Detach();
  void MarkDirty() { dirty_ = true; }
  // Rebuilds shape and mass from the components and the Transform, and adds it to the world.
  void Rebuild();

  // Before a step: pushes Transform changes made since the last sync into the body.
  // Returns false when the shape has to be rebuilt (scale or collider fields changed).
  bool SyncFromTransform();
  // After a step: writes a moving dynamic body's pose to the Transform; true while it is awake.
  bool WriteToTransform();
  // Held as fixed ground while it rests (PhysicsSettings::holdSeconds); the game never sees it.
  bool held() const { return held_; }
  void Hold();
  void Release();
  // The system's hold pass keeps its counts here: seconds at rest so far, the speed before this
  // step, whether a body touching it moves too fast for it to be held now, and whether it lies
  // buried in a big pile (PhysicsSettings::bigPile); and the pass's scratch for finding the pile
  // (PhysicsSystem::FindPile).
  struct HoldCounts {
    float restSeconds = 0.0f;
    float speed = 0.0f;
    bool nearMotion = false;
    bool buried = false;
    bool inPile = false;
    bool grounded = false;
    bool falling = false;
    int index = 0, parent = 0;
  } holdCounts;
  // The fastest any point of the body moves (units per second).
  float Speed() const {
    return body_.getLinearVelocity().length() + body_.getAngularVelocity().length() * reach_;
  }

  // Before a step, after the sync: how far it has come, for pairs of boxes found apart.
  void TrackTravel() {
    if (inWorld_) travel_.Update(body_, reach_);
  }

 private:
  void ReadPose(glm::vec3& pos, glm::quat& rot) const;
  // The body's pose for the object's (with the single collider's offset of a static body).
  btTransform PoseFor(const glm::vec3& pos, const glm::quat& rot) const;
  void WakeNeighbours();
  btVector3 InertiaFor(float mass) const;
  // The Rigidbody's mass (builtMass_) and its shape's inertia, on a dynamic body.
  void ApplyMass();

  PhysicsSystem& system_;
  GameObject* go_;
  Rigidbody* rigidbody_ = nullptr;
  std::vector<Collider*> colliders_;
  btEmptyShape emptyShape_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<Collider*>
      shapeOwners_;  // the collider of the single shape or of each compound child
  btRigidBody body_;
  Kind kind_ = Kind::Static;
  bool inWorld_ = false;
  bool dirty_ = true;
  bool built_ = false;
  bool wasAwake_ = false;
  bool held_ = false;
  // The pose and parameters the body was last given, to notice changes made to the Transform.
  glm::vec3 syncedPos_{0.0f};
  glm::quat syncedRot_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 builtScale_{1.0f};
  glm::vec3 poseOffset_{
      0.0f};  // where the shape sits in the object's frame, when the pose carries it
  float builtMass_ = 0.0f;
  bool builtGravity_ = true;
  BodyTravel travel_;
  btScalar reach_ = 0;  // from the body's origin to the farthest corner of its shape's bounds
};

}  // namespace engine
