#pragma once
// Static queries on the running Engine's physics world (Engine::current() and its registered
// PhysicsSystem), for game code that has no system at hand: a tap resolves its piece with
//   RaycastHit hit;
//   if (Physics::Raycast(camera->ScreenPointToRay(p), 1000.0f, 1u << 3, hit)) ... hit.collider ...
// With no engine or no PhysicsSystem every query finds nothing.

#include <cstdint>

#include "engine/core/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Physics {
 public:
  // Nearest hit within maxDistance (units) on the layers whose bits are set in layerMask.
  static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);
  // Many rays over a world that stands still meanwhile: SyncTransforms once, then
  // RaycastSynced for each (see PhysicsSystem::RaycastSynced).
  static void SyncTransforms();
  static bool RaycastSynced(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);
};

}  // namespace engine
