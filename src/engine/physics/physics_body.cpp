#include "engine/physics/physics_body.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {
// How far around a vanished or moved body sleeping neighbours are woken (units): a little more
// than the contact distances Bullet keeps.
constexpr float kWakeMargin = 0.05f;
}  // namespace

namespace {
btRigidBody::btRigidBodyConstructionInfo BodyInfo(const PhysicsSettings& s,
                                                  btCollisionShape* shape) {
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
  // Only settable here: Bullet reads it from the construction info alone.
  info.m_additionalDamping = s.settleDamping;
  info.m_additionalLinearDampingThresholdSqr = s.settleLinearSq;
  info.m_additionalAngularDampingThresholdSqr = s.settleAngularSq;
  info.m_additionalDampingFactor = s.settleFactor;
  return info;
}
}  // namespace

PhysicsBody::PhysicsBody(PhysicsSystem& system, GameObject* go)
    : system_(system), go_(go), body_(BodyInfo(system.settings(), &emptyShape_)) {
  body_.setUserPointer(this);
}

PhysicsBody::~PhysicsBody() {
  if (inWorld_) system_.RemoveFromWorld(*this);
}

void PhysicsBody::SetRigidbody(Rigidbody* rb) {
  Detach();
  rigidbody_ = rb;
}

void PhysicsBody::AddCollider(Collider* c) {
  Detach();
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
    colliders_.push_back(c);
}

void PhysicsBody::RemoveCollider(Collider* c) {
  Detach();
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

Collider* PhysicsBody::ColliderForHit(int childIndex) const {
  if (shapeOwners_.empty()) return nullptr;
  if (compound_ && childIndex >= 0 && childIndex < static_cast<int>(shapeOwners_.size()))
    return shapeOwners_[childIndex];
  return shapeOwners_.front();
}

void PhysicsBody::ReadPose(glm::vec3& pos, glm::quat& rot) const {
  const Transform* t = go_->transform();
  pos = t->position();
  rot = t->rotation();
}

btTransform PhysicsBody::PoseFor(const glm::vec3& pos, const glm::quat& rot) const {
  return btTransform(ToBt(rot), ToBt(pos + rot * poseOffset_));
}

void PhysicsBody::WakeNeighbours() {
  if (body_.getCollisionShape() == &emptyShape_) return;  // touches nothing, holds nothing up
  btVector3 mn, mx;
  body_.getAabb(mn, mx);
  const btVector3 m(kWakeMargin, kWakeMargin, kWakeMargin);
  system_.WakeInBox(mn - m, mx + m);
}

void PhysicsBody::Hold() {
  if (held_ || !inWorld_ || kind_ != Kind::Dynamic) return;
  held_ = true;
  body_.setLinearVelocity(btVector3(0, 0, 0));
  body_.setAngularVelocity(btVector3(0, 0, 0));
  body_.setMassProps(0.0f, btVector3(0, 0, 0));  // fixed for the solver, and out of every island
  body_.updateInertiaTensor();
  body_.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsBody::Release() {
  if (!held_) return;
  held_ = false;
  holdCounts.restSeconds = 0.0f;
  ApplyMass();
  // Its sleep clock goes on from where it stood: being let go by a slow neighbour does not
  // keep the pile awake longer than it would have stayed without the hold.
  body_.forceActivationState(ACTIVE_TAG);
}

void PhysicsBody::Detach() {
  dirty_ = true;
  held_ = false;
  holdCounts.restSeconds = 0.0f;
  if (!inWorld_) return;
  WakeNeighbours();
  system_.RemoveFromWorld(*this);
  inWorld_ = false;
  // The compound refers to the colliders' shapes, which may go away before the next rebuild.
  body_.setCollisionShape(&emptyShape_);
  compound_.reset();
  shapeOwners_.clear();
}

void PhysicsBody::ApplyMass() {
  const float mass = std::max(builtMass_, 1e-4f);
  body_.setMassProps(mass, InertiaFor(mass));  // also clears the static flag
  body_.updateInertiaTensor();
}

btVector3 PhysicsBody::InertiaFor(float mass) const {
  btVector3 inertia(0, 0, 0);
  // A body without colliders does not turn (Bullet's empty shape has no inertia).
  if (body_.getCollisionShape() != &emptyShape_)
    body_.getCollisionShape()->calculateLocalInertia(mass, inertia);
  return inertia;
}

void PhysicsBody::Rebuild() {
  if (inWorld_) Detach();
  dirty_ = false;
  const PhysicsSettings& s = system_.settings();
  const Kind kind = !rigidbody_                 ? Kind::Static
                    : rigidbody_->isKinematic() ? Kind::Kinematic
                                                : Kind::Dynamic;
  const bool keepMotion = built_ && kind_ == Kind::Dynamic && kind == Kind::Dynamic;
  kind_ = kind;
  built_ = true;

  // Shape: the one collider's shape as it is, or a compound of all of them. A static body with
  // one collider off its object's centre (the game's floor) carries the offset in its pose
  // instead: Bullet drops a compound child's pair, contact points and all, whenever the two
  // exact bounds part, which a piece resting on the floor does each time it rises a hair; and
  // a compound is no box, so its contacts with tiles had rolling friction.
  builtScale_ = glm::abs(go_->transform()->lossyScale());
  shapeOwners_.clear();
  for (Collider* c : colliders_) {
    if (c->ShapeOutdated(builtScale_) || !c->shape()) c->BuildShape(builtScale_, s);
    if (c->shape()) shapeOwners_.push_back(c);
  }
  btCollisionShape* shape = &emptyShape_;
  poseOffset_ = glm::vec3(0.0f);
  if (shapeOwners_.size() == 1 &&
      (kind == Kind::Static || shapeOwners_.front()->shapeOffset() == glm::vec3(0.0f))) {
    shape = shapeOwners_.front()->shape();
    poseOffset_ = shapeOwners_.front()->shapeOffset();
  } else if (!shapeOwners_.empty()) {
    compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(shapeOwners_.size()));
    for (Collider* c : shapeOwners_) {
      btTransform local;
      local.setIdentity();
      local.setOrigin(ToBt(c->shapeOffset()));
      compound_->addChildShape(local, c->shape());
    }
    shape = compound_.get();
  }
  body_.setCollisionShape(shape);
  reach_ = BodyTravel::ReachOf(*shape);

  glm::vec3 pos;
  glm::quat rot;
  ReadPose(pos, rot);
  const btTransform pose = PoseFor(pos, rot);
  body_.setWorldTransform(pose);
  body_.setInterpolationWorldTransform(pose);
  syncedPos_ = pos;
  syncedRot_ = rot;

  body_.setFriction(s.friction);
  body_.setRestitution(s.restitution);
  // Resistance to rolling is for round pieces (see PhysicsSettings and the system's rule for
  // contacts with a moving box).
  const bool box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
  body_.setRollingFriction(box && kind == Kind::Dynamic ? 0.0f : s.rollingFriction);
  body_.setSpinningFriction(s.spinningFriction);
  body_.setDamping(s.linearDamping, s.angularDamping);
  body_.setSleepingThresholds(s.linearSleepThreshold, s.angularSleepThreshold);
  body_.clearForces();
  body_.setCcdMotionThreshold(0.0f);
  body_.setCcdSweptSphereRadius(0.0f);

  if (kind == Kind::Dynamic) {
    builtMass_ = rigidbody_->mass;
    builtGravity_ = rigidbody_->useGravity;
    body_.setCollisionFlags(body_.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplyMass();
    if (!keepMotion) {
      body_.setLinearVelocity(btVector3(0, 0, 0));
      body_.setAngularVelocity(btVector3(0, 0, 0));
    }
    body_.forceActivationState(ACTIVE_TAG);
    body_.setDeactivationTime(0.0f);
    if (s.continuousCollision && shape != &emptyShape_) {
      // Sweep a sphere that fits inside the thinnest extent once the body moves more than that
      // extent in a step (less cannot carry it past anything as thick; at half of it, every
      // falling tile of the drop was swept, a third of the drop's step).
      btTransform id;
      id.setIdentity();
      btVector3 mn, mx;
      shape->getAabb(id, mn, mx);
      const btVector3 half = (mx - mn) * 0.5f;
      const float thin = std::min({half.x(), half.y(), half.z()});
      body_.setCcdMotionThreshold(2.0f * thin);
      body_.setCcdSweptSphereRadius(thin * 0.9f);
    }
  } else {
    body_.setMassProps(0.0f, btVector3(0, 0, 0));  // also sets the static flag
    int flags = body_.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kind == Kind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_.setCollisionFlags(flags);
    body_.setLinearVelocity(btVector3(0, 0, 0));
    body_.setAngularVelocity(btVector3(0, 0, 0));
    body_.updateInertiaTensor();
    body_.forceActivationState(kind == Kind::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  }
  system_.AddToWorld(*this);
  inWorld_ = true;
  wasAwake_ = true;
  WakeNeighbours();
}

bool PhysicsBody::SyncFromTransform() {
  if (!inWorld_) return true;
  const Transform* t = go_->transform();
  const glm::vec3 scale = glm::abs(t->lossyScale());
  if (scale != builtScale_) return false;
  for (Collider* c : colliders_)
    if (c->ShapeOutdated(scale)) return false;

  if (kind_ == Kind::Dynamic &&
      (rigidbody_->mass != builtMass_ || rigidbody_->useGravity != builtGravity_)) {
    builtMass_ = rigidbody_->mass;
    builtGravity_ = rigidbody_->useGravity;
    held_ = false;  // the new mass lets go of a hold
    ApplyMass();
    body_.setGravity(builtGravity_ ? ToBt(system_.settings().gravity) : btVector3(0, 0, 0));
    body_.activate(true);
  }

  glm::vec3 pos;
  glm::quat rot;
  ReadPose(pos, rot);
  if (pos == syncedPos_ && rot == syncedRot_) return true;
  syncedPos_ = pos;
  syncedRot_ = rot;
  const btTransform pose = PoseFor(pos, rot);
  Release();
  if (kind_ != Kind::Dynamic) WakeNeighbours();  // what rested on it may lose its support
  body_.setWorldTransform(pose);
  // The same pose as "previous" too: a kinematic body moved by its Transform gains no velocity,
  // so lifting a piece out of the pile does not fling its neighbours.
  body_.setInterpolationWorldTransform(pose);
  system_.world().updateSingleAabb(&body_);
  if (kind_ == Kind::Dynamic)
    body_.activate(true);
  else
    WakeNeighbours();  // what it now overlaps must be awake to be pushed aside
  return true;
}

bool PhysicsBody::WriteToTransform() {
  const bool awake = body_.isActive();
  if (!awake && !wasAwake_) return false;
  // The step that puts a body to sleep still moved it; write that last pose too.
  wasAwake_ = awake;
  const btTransform& tr = body_.getWorldTransform();
  const glm::vec3 p = ToGlm(tr.getOrigin());
  const glm::quat q = ToGlm(tr.getRotation());
  Transform* t = go_->transform();
  if (!t->parent()) {
    t->localPosition = p;
    t->localRotation = q;
    syncedPos_ = p;
    syncedRot_ = q;
  } else {
    t->SetPosition(p);
    t->SetRotation(q);
    ReadPose(syncedPos_, syncedRot_);
  }
  return awake;
}

}  // namespace engine
