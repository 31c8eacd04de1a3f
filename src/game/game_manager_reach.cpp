// The pieces within a tap's reach, for keyboard play and the browser's accessible layer.
#include <cmath>
#include <vector>

#include "engine/physics/physics.h"
#include "game/game_manager.h"

void GameManager::TappablePieces(std::vector<TappablePiece>& out) const {
  out.clear();
  if (!IsGamePlaying() || disableTouch || !camera3d) return;
  engine::Physics::SyncTransforms();  // once for all the rays
  auto add = [&](CubeObject* c) {
    glm::vec2 p;
    if (!c || c->IsSelecting() || !ReachablePoint(*c, p, true)) return;
    const engine::Transform* t = c->transform();
    const glm::vec3 centre = camera3d->WorldToScreenPoint(t->position());
    const glm::vec3 edge = camera3d->WorldToScreenPoint(
        t->position() + camera3d->transform()->right() * (0.5f * t->lossyScale().x));
    const float radius = std::hypot(edge.x - centre.x, edge.y - centre.y);
    out.push_back({c, p, {centre.x, centre.y}, radius});
  };
  if (isTutorial) {
    add(targetCube.get());
    return;
  }
  for (const auto& ref : allCubes) add(ref.get());
}
