/*
 * Passes each static query on to the current PhysicsSystem, looked up afresh on every call, so
 * nothing here holds a pointer that could outlive it.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_system.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  PhysicsSystem* system = PhysicsSystem::current();
  if (!system) {
    // Cleared so a caller that reuses `hit` does not read the previous ray's result.
    hit = RaycastHit{};
    return false;
  }
  return system->Raycast(ray, maxDistance, layerMask, hit);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* system = PhysicsSystem::current()) system->SyncTransforms();
}

bool Physics::RaycastSynced(const Ray& ray, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit) {
  PhysicsSystem* system = PhysicsSystem::current();
  if (!system) {
    hit = RaycastHit{};
    return false;
  }
  return system->RaycastSynced(ray, maxDistance, layerMask, hit);
}

}  // namespace engine
