#include "engine/physics/physics_system.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/state_hasher.h"
#include "engine/physics/box_pair_algorithm.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/warm_convex_contact.h"

// Bullet keeps the time a body must rest before it sleeps in a global.
extern btScalar gDeactivationTime;

namespace engine {
namespace {

// Beyond this a ray's far end loses all float precision; 1000 units is the game's longest ray.
constexpr float kLongestRay = 1.0e5f;

// Nearest hit that respects the layer mask (read live from the object) and remembers which
// child of a compound shape was hit, so the hit names its collider.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* b = static_cast<const PhysicsBody*>(obj->getUserPointer());
    if (!b || !b->hasShape()) return false;
    const int layer = b->gameObject()->layer;
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t layerMask;
  int childIndex = -1;
};

// The bodies the ray may hit (their world bounds cross it and the result callback wants them),
// each with the fraction of the ray where it enters the body's own box: its shape's bounds in
// its local frame, margin included. No point of the shape, so no hit, lies nearer than that.
struct RayCandidates : btBroadphaseRayCallback {
  using List = std::vector<std::pair<float, btCollisionObject*>>;
  static constexpr float kBoundsSlack = 1e-3f;  // units, for the rounding of the shape's own cast

  RayCandidates(const btVector3& from, const btVector3& to,
                const btCollisionWorld::RayResultCallback& result, List& out)
      : from_(from), to_(to), result_(result), out_(out) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (!result_.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const btTransform& pose = obj->getWorldTransform();
    const btVector3 from = pose.invXform(from_);
    const btVector3 along = (to_ - from_) * pose.getBasis();  // the ray in the body's frame
    btTransform id;
    id.setIdentity();
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(id, mn, mx);
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
      const float lo = mn[i] - kBoundsSlack, hi = mx[i] + kBoundsSlack;
      if (std::abs(along[i]) < 1e-12f) {
        if (from[i] < lo || from[i] > hi) return true;
        continue;
      }
      float t0 = (lo - from[i]) / along[i], t1 = (hi - from[i]) / along[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return true;
    }
    out_.emplace_back(enter, obj);
    return true;
  }

  btVector3 from_, to_;
  const btCollisionWorld::RayResultCallback& result_;
  List& out_;
};

// Rolling (and so spinning) friction of a contact: none where one side is a moving box, which
// does not roll (a tile on the floor, the floor having some for round pieces); else Bullet's.
bool MovingBox(const btCollisionObject* o) {
  return !o->isStaticOrKinematicObject() &&
         o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}
btScalar CombinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
  if (MovingBox(a) || MovingBox(b)) return 0.0f;
  return btManifoldResult::calculateCombinedRollingFriction(a, b);
}

// A dynamic body in the world that is awake and not held.
bool MovingFreely(const PhysicsBody& b) {
  return b.kind() == PhysicsBody::Kind::Dynamic && b.inWorld() && !b.held() && b.body().isActive();
}

struct WakeCallback : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* b = static_cast<PhysicsBody*>(obj->getUserPointer()); b && b->held()) b->Release();
    obj->activate();  // leaves static and kinematic bodies alone
    return true;
  }
};

}  // namespace

PhysicsSystem::PhysicsSystem(PhysicsSettings settings) : settings_(settings) {
  // Bullet's pools are written through when made, so all of them is resident from the start:
  // sized for our piles (level 50's 180 tiles keep about 1,700 pairs, each with an algorithm;
  // level 49's 150 objects about 2,000, each with a contact manifold; pairs of boxes hold one
  // only while they touch, about 450 of level 50's) rather than Bullet's 4,096 of each. A
  // bigger pile (the 600-tile stress level's 9,400 pairs) takes the rest from the heap, as
  // Bullet does past any pool.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 2048;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 2048;
  pools.m_customCollisionAlgorithmMaxElementSize =
      std::max(BoxPairAlgorithm::Size(), WarmConvexContactBytes());
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  boxPairs_ = BoxPairAlgorithm::Register(*dispatcher_);
  RegisterWarmConvexContacts(*dispatcher_, *config_);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(ToBt(settings_.gravity));
  world_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
  // Only awake bodies get new bounds each step; a sleeping pile then costs almost nothing.
  // Bodies that move while not awake (static or kinematic ones following their Transform) get
  // theirs when they move (PhysicsBody::SyncFromTransform).
  world_->setForceUpdateAllAabbs(false);
  gDeactivationTime = settings_.sleepSeconds;
  gCalculateCombinedRollingFrictionCallback =
      &CombinedRollingFriction;  // Bullet's, one for the process
  bodies_.reserve(256);
}

PhysicsSystem::~PhysicsSystem() {
  // Objects normally leave first (the Engine destroys them before its systems); whatever is
  // still linked is taken out so Bullet never sees a freed body.
  for (auto& b : bodies_)
    if (b->inWorld()) world_->removeRigidBody(&b->body());
}

PhysicsSystem* PhysicsSystem::current() {
  Engine* e = Engine::current();
  return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsBody& PhysicsSystem::BodyFor(GameObject* go) {
  auto it = byObject_.find(go);
  if (it != byObject_.end()) return *it->second;
  bodies_.push_back(std::make_unique<PhysicsBody>(*this, go));
  PhysicsBody* b = bodies_.back().get();
  byObject_[go] = b;
  return *b;
}

void PhysicsSystem::ReleaseIfEmpty(PhysicsBody& b) {
  if (!b.empty()) {
    anyDirty_ = true;
    return;
  }
  b.Detach();
  byObject_.erase(b.gameObject());
  auto it = std::find_if(bodies_.begin(), bodies_.end(),
                         [&](const std::unique_ptr<PhysicsBody>& p) { return p.get() == &b; });
  if (it != bodies_.end()) {
    std::swap(*it, bodies_.back());
    bodies_.pop_back();
  }
}

void PhysicsSystem::Register(Rigidbody* rb) {
  PhysicsBody& b = BodyFor(rb->gameObject());
  rb->state_.body = &b;
  b.SetRigidbody(rb);
  anyDirty_ = true;
}

void PhysicsSystem::Unregister(Rigidbody* rb) {
  PhysicsBody* b = rb->state_.body;
  rb->state_.body = nullptr;
  if (!b) return;
  b->SetRigidbody(nullptr);
  ReleaseIfEmpty(*b);
}

void PhysicsSystem::Register(Collider* c) {
  PhysicsBody& b = BodyFor(c->gameObject());
  c->state_.body = &b;
  b.AddCollider(c);
  anyDirty_ = true;
}

void PhysicsSystem::Unregister(Collider* c) {
  PhysicsBody* b = c->state_.body;
  c->state_.body = nullptr;
  if (!b) return;
  b->RemoveCollider(c);
  ReleaseIfEmpty(*b);
}

void PhysicsSystem::OnKinematicChanged(Rigidbody* rb) {
  if (PhysicsBody* b = rb->state_.body) {
    b->Detach();
    anyDirty_ = true;
  }
}

void PhysicsSystem::AddToWorld(PhysicsBody& b) {
  btRigidBody& body = b.body();
  const bool moving = b.kind() == PhysicsBody::Kind::Dynamic;
  int group = moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
  int mask = moving ? btBroadphaseProxy::AllFilter
                    : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  if (!b.hasShape()) group = mask = 0;  // a body without colliders touches nothing
  world_->addRigidBody(&body, group, mask);
  // addRigidBody gives every dynamic body the world's gravity; a body may opt out.
  if (moving && b.rigidbody() && !b.rigidbody()->useGravity) body.setGravity(btVector3(0, 0, 0));
  stats_.bodies = world_->getNumCollisionObjects();
  stats_.peakBodies = std::max(stats_.peakBodies, stats_.bodies);
}

void PhysicsSystem::RemoveFromWorld(PhysicsBody& b) {
  world_->removeRigidBody(&b.body());
  stats_.bodies = world_->getNumCollisionObjects();
}

void PhysicsSystem::WakeInBox(const btVector3& min, const btVector3& max) {
  WakeCallback cb;
  broadphase_->aabbTest(min, max, cb);
}

void PhysicsSystem::FlushDirty() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (auto& b : bodies_)
    if (b->dirty()) b->Rebuild();
}

void PhysicsSystem::SyncTransforms() {
  FlushDirty();
  bool rebuild = false;
  for (auto& b : bodies_)
    if (!b->SyncFromTransform()) {
      b->Detach();
      rebuild = true;
    }
  if (rebuild) {
    anyDirty_ = true;
    FlushDirty();
  }
}

void PhysicsSystem::FixedStep(float dt) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  SyncTransforms();
  for (auto& b : bodies_) b->TrackTravel();
  HoldResting(dt);
  // One step of exactly dt: the engine already cuts time into fixed steps, so Bullet must not
  // sub-step or interpolate.
  const auto b0 = Clock::now();
  world_->stepSimulation(dt, 0, dt);
  const auto b1 = Clock::now();
  int awake = 0;
  for (auto& b : bodies_) {
    if (b->kind() == PhysicsBody::Kind::Dynamic && b->inWorld() && b->WriteToTransform()) ++awake;
  }
  stats_.awakeBodies = awake;
  stats_.lastStepSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  stats_.lastBulletSeconds = std::chrono::duration<double>(b1 - b0).count();
  ++stats_.steps;
  stats_.totalStepSeconds += stats_.lastStepSeconds;
  stats_.totalBulletSeconds += stats_.lastBulletSeconds;
  if (Engine* e = Engine::current())
    e->profile().Charge(Phase::PhysicsStep, stats_.lastBulletSeconds);
}

void PhysicsSystem::SetBigPileRule(const PhysicsSettings& rule) {
  settings_.bigPile = rule.bigPile;
  settings_.buriedDepth = rule.buriedDepth;
  settings_.buriedHoldSeconds = rule.buriedHoldSeconds;
  settings_.buriedHoldSpeed = rule.buriedHoldSpeed;
  settings_.buriedWakeSpeed = rule.buriedWakeSpeed;
}

PhysicsSystem::Pile PhysicsSystem::FindPile() {
  // Bodies joined by touching fall into sets (union by a parent index in each body's counts);
  // a set touching anything fixed (the floor, a wall, a held body) is the pile or part of it.
  // A body moving faster than lets a buried one go (a piece falling onto the pile, pieces
  // meeting in the air) joins nothing: a stream of pieces falling from high up is no pile.
  const int n = static_cast<int>(bodies_.size());
  auto fixed = [](const PhysicsBody* b) {
    return !b || b->kind() != PhysicsBody::Kind::Dynamic || !b->inWorld() || b->held();
  };
  for (int i = 0; i < n; ++i) {
    PhysicsBody::HoldCounts& c = bodies_[i]->holdCounts;
    c.parent = c.index = i;
    c.grounded = false;
    c.falling = !fixed(bodies_[i].get()) && bodies_[i]->Speed() > settings_.buriedWakeSpeed;
  }
  auto root = [&](int i) {
    while (bodies_[i]->holdCounts.parent != i) {
      int& up = bodies_[i]->holdCounts.parent;
      up = bodies_[up]->holdCounts.parent;  // halve the path as we go
      i = up;
    }
    return bodies_[i].get();
  };
  for (int i = 0, m = dispatcher_->getNumManifolds(); i < m; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    auto* a = static_cast<PhysicsBody*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<PhysicsBody*>(manifold->getBody1()->getUserPointer());
    const bool fa = fixed(a), fb = fixed(b);
    if ((fa && fb) || (!fa && a->holdCounts.falling) || (!fb && b->holdCounts.falling)) continue;
    if (fa || fb) {
      root((fa ? b : a)->holdCounts.index)->holdCounts.grounded = true;
      continue;
    }
    PhysicsBody* ra = root(a->holdCounts.index);
    PhysicsBody* rb = root(b->holdCounts.index);
    if (ra == rb) continue;
    ra->holdCounts.parent = rb->holdCounts.index;
    rb->holdCounts.grounded = rb->holdCounts.grounded || ra->holdCounts.grounded;
  }
  Pile pile;
  for (int i = 0; i < n; ++i) {
    PhysicsBody& b = *bodies_[i];
    const bool free = !fixed(&b);
    b.holdCounts.inPile = b.held() || (free && root(i)->holdCounts.grounded);
    pile.bodies += b.holdCounts.inPile;
    if (b.holdCounts.inPile)
      pile.top = std::max(pile.top, b.body().getWorldTransform().getOrigin().y());
  }
  return pile;
}

void PhysicsSystem::HoldResting(float dt) {
  if (!(settings_.holdSeconds > 0.0f)) return;
  struct Rule {
    float seconds, speed, wake;
  };
  const Rule rules[2] = {
      {settings_.holdSeconds, settings_.holdSpeed, settings_.wakeSpeed},
      {settings_.buriedHoldSeconds, settings_.buriedHoldSpeed, settings_.buriedWakeSpeed}};
  auto ruleOf = [&](const PhysicsBody& b) -> const Rule& { return rules[b.holdCounts.buried]; };

  // Below this line a body of a big pile is buried (PhysicsSettings::bigPile).
  float buriedLine = -INFINITY;
  if (settings_.bigPile > 0 && static_cast<int>(bodies_.size()) >= settings_.bigPile &&
      std::any_of(bodies_.begin(), bodies_.end(), [](const auto& b) { return MovingFreely(*b); })) {
    const Pile pile = FindPile();
    if (pile.bodies >= settings_.bigPile) buriedLine = pile.top - settings_.buriedDepth;
  }

  int heldOrDue = 0, fast = 0;
  for (auto& b : bodies_) {
    b->holdCounts.nearMotion = false;
    b->holdCounts.buried =
        b->holdCounts.inPile && b->body().getWorldTransform().getOrigin().y() < buriedLine;
    heldOrDue += b->held();
    if (!MovingFreely(*b)) {
      b->holdCounts.speed = 0.0f;
      b->holdCounts.restSeconds = 0.0f;  // asleep or held: counted again from when it moves
      continue;
    }
    const Rule& rule = ruleOf(*b);
    b->holdCounts.speed = b->Speed();
    b->holdCounts.restSeconds =
        b->holdCounts.speed < rule.speed ? b->holdCounts.restSeconds + dt : 0.0f;
    heldOrDue += b->holdCounts.restSeconds >= rule.seconds;
    fast += b->holdCounts.speed > settings_.holdSpeed;
  }
  stats_.heldBodies = 0;
  if (heldOrDue == 0) return;  // nothing to let go or to hold (a drop, where everything moves)
  // Who touches whom: the contacts Bullet keeps from the last step (none matter when nothing
  // moves fast enough to keep a body from being held).
  for (int i = 0, n = fast > 0 ? dispatcher_->getNumManifolds() : 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    auto* a = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
    if (!a || !b) continue;
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
      const Rule& rule = ruleOf(*x);
      if (y->holdCounts.speed <= rule.speed) continue;
      x->holdCounts.nearMotion = true;
      if (y->holdCounts.speed > rule.wake) x->Release();
    }
  }
  int held = 0;
  for (auto& b : bodies_) {
    if (MovingFreely(*b) && !b->holdCounts.nearMotion &&
        b->holdCounts.restSeconds >= ruleOf(*b).seconds)
      b->Hold();
    held += b->held();
  }
  stats_.heldBodies = held;
}

void PhysicsSystem::HashState(StateHasher& h) const {
  const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  h.Add(objects.size());
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body) continue;
    const btTransform& t = body->getWorldTransform();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) h.Add(t.getBasis()[r][c]);
    for (const btVector3& v :
         {t.getOrigin(), body->getLinearVelocity(), body->getAngularVelocity()})
      for (int c = 0; c < 3; ++c) h.Add(v[c]);
  }
}

bool PhysicsSystem::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit) {
  SyncTransforms();
  return RaycastSynced(ray, maxDistance, layerMask, hit);
}

bool PhysicsSystem::RaycastSynced(const Ray& ray, float maxDistance, uint32_t layerMask,
                                  RaycastHit& hit) {
  hit = RaycastHit{};
  const float len = glm::length(ray.direction);
  if (!(maxDistance > 0.0f) || !(len > 0.0f) || !std::isfinite(len)) return false;
  const glm::vec3 dir = ray.direction / len;
  const float reach = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + dir * reach);
  LayerRayCallback cb(from, to, layerMask);
  // GJK gives hits exact to float precision; Bullet's default cast is off by up to 1e-5 of the
  // ray's length (a centimetre at 1000 units).
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  // Bullet's rayTest casts against every body whose world bounds the ray crosses, in the order
  // of its tree. Casting nearest box first and stopping at the first body that begins beyond
  // the nearest hit finds the same body (the cast itself is Bullet's, one body at a time) and
  // skips the shape casts of the rest of the pile under it.
  rayCandidates_.clear();
  RayCandidates candidates(from, to, cb, rayCandidates_);
  broadphase_->rayTest(from, to, candidates);
  std::sort(rayCandidates_.begin(), rayCandidates_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  const float slack = RayCandidates::kBoundsSlack / reach;
  for (const auto& [enter, object] : rayCandidates_) {
    if (cb.hasHit() && enter > cb.m_closestHitFraction + slack) break;
    btCollisionWorld::rayTestSingle(fromT, toT, object, object->getCollisionShape(),
                                    object->getWorldTransform(), cb);
  }
  if (!cb.hasHit()) return false;
  auto* b = static_cast<const PhysicsBody*>(cb.m_collisionObject->getUserPointer());
  hit.collider = b->ColliderForHit(cb.childIndex);
  hit.point = ToGlm(cb.m_hitPointWorld);
  const glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
  hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : -dir;
  hit.distance = cb.m_closestHitFraction * reach;
  return hit.collider != nullptr;
}

}  // namespace engine
