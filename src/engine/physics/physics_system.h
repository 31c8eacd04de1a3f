#pragma once
// The physics world: a Bullet btDiscreteDynamicsWorld stepped at the engine's fixed 0.02 s
// steps, the bodies of the scene's Rigidbody and Collider components, and ray casts.
//
// Register one per Engine before objects with physics components are enabled:
//   engine.AddSystem(std::make_unique<PhysicsSystem>());
// Each FixedStep: rebuild bodies whose components changed, push Transform changes into bodies
// (kinematic ones follow their Transform without gaining velocity; dynamic ones are teleported),
// step the world once, write awake dynamic bodies' poses back to their Transforms. The time
// inside Bullet's step is charged to the running engine's frame profile (Phase::PhysicsStep).
// All layers collide with each other; layers filter ray casts only.
// Depends on Bullet and engine/core; knows nothing of rendering or the game; a step of a resting
// pile allocates nothing (bench/physics_bench.cpp counts it).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ray.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/raycast_hit.h"

class btDefaultCollisionConfiguration;
struct btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btVector3;
class btCollisionObject;

namespace engine {

class StateHasher;

class Collider;
class GameObject;
class PhysicsBody;
class Rigidbody;

struct PhysicsStats {
  int bodies = 0;              // bodies in the world now, static ones included
  int peakBodies = 0;          // most bodies in the world at once since start
  int awakeBodies = 0;         // dynamic bodies that moved in the last step
  int heldBodies = 0;          // resting bodies held as fixed ground (PhysicsSettings::holdSeconds)
  double lastStepSeconds = 0;  // wall time of the last FixedStep, all of it
  double lastBulletSeconds = 0;   // of that, inside Bullet's stepSimulation
  uint64_t steps = 0;             // FixedSteps since start
  double totalStepSeconds = 0;    // wall time of all FixedSteps since start
  double totalBulletSeconds = 0;  // of that, inside Bullet's stepSimulation
};

class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(PhysicsSettings settings = {});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system of the running Engine (Engine::current()), or null.
  static PhysicsSystem* current();

  const char* SystemName() const override { return "Physics"; }
  void FixedStep(float dt) override;

  // Nearest hit of the ray within maxDistance on the layers of layerMask (bit 1 << layer).
  // Sees bodies added and Transforms changed since the last step.
  bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);
  // The same against the world as it was last synced (SyncTransforms, a step or a Raycast):
  // for many rays in a row over a world that does not move meanwhile (a bot looking over the
  // pile), which would otherwise each look at every body's Transform first.
  bool RaycastSynced(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);

  // Applies pending component changes and Transform moves to the world now (Raycast and
  // FixedStep do this themselves).
  void SyncTransforms();

  const PhysicsSettings& settings() const { return settings_; }
  // Takes over the big-pile hold of `rule` (bigPile and the buried* values; the rest of it is
  // ignored). Read at every step, so a game may set it once it knows its piles.
  void SetBigPileRule(const PhysicsSettings& rule);
  const PhysicsStats& stats() const { return stats_; }
  btDiscreteDynamicsWorld& world() { return *world_; }
  // Folds every rigid body of the world into `h`, in the world's own order (the order Bullet
  // steps them in): its pose (basis rows and origin), linear and angular velocity, 15 floats.
  // Reads only: hashing never changes what the next step does.
  void HashState(StateHasher& h) const;

  // ---- for the components (engine-internal)
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void Register(Collider* c);
  void Unregister(Collider* c);
  void OnKinematicChanged(Rigidbody* rb);
  void AddToWorld(PhysicsBody& b);
  void RemoveFromWorld(PhysicsBody& b);
  // Wakes every dynamic body whose bounds touch the box (something it rested on went away).
  void WakeInBox(const btVector3& min, const btVector3& max);

 private:
  PhysicsBody& BodyFor(GameObject* go);
  void ReleaseIfEmpty(PhysicsBody& b);
  void FlushDirty();
  // Before a step: holds resting bodies as fixed ground (PhysicsSettings::holdSeconds) and lets
  // go of those that something moving touches.
  void HoldResting(float dt);
  // The pile: the bodies joined to the ground through touching bodies (held ones too), marked
  // in their counts; their number and the height of the highest.
  struct Pile {
    int bodies = 0;
    float top = 0.0f;
  };
  Pile FindPile();

  PhysicsSettings settings_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc>
      boxPairs_;  // box against box; outlives the dispatcher
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::unordered_map<const GameObject*, PhysicsBody*> byObject_;
  // A ray cast's bodies with the fraction of the ray where each begins; kept between casts so
  // a cast allocates nothing.
  std::vector<std::pair<float, btCollisionObject*>> rayCandidates_;
  bool anyDirty_ = false;
  PhysicsStats stats_;
};

}  // namespace engine
