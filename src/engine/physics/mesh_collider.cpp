/*
 * Turns a point cloud or a mesh's vertices into one reduced hull, then makes a Bullet hull shape
 * from it whenever the body is rebuilt. The hull stays unscaled; the scale goes into each shape.
 */
#include "engine/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/convex_hull.h"
#include "engine/physics/physics_settings.h"
#include "engine/render/mesh.h"

namespace engine {

void MeshCollider::SetPoints(std::span<const glm::vec3> points, int maxPoints) {
  // Simplify raises a limit below 6 to 6, so asking for 4 can still give 6 points.
  const int limit = maxPoints > 0 ? maxPoints : PhysicsSettings{}.maxHullPoints;
  // Replaces the list instead of editing it, so copies sharing the old one keep their hull.
  hull_ = std::make_shared<const std::vector<glm::vec3>>(ConvexHull::Simplify(points, limit));
}

void MeshCollider::SetMesh(const Mesh& mesh, int maxPoints) {
  std::vector<glm::vec3> points;
  points.reserve(mesh.vertices.size());
  for (const Vertex& v : mesh.vertices) points.push_back(v.position);
  SetPoints(points, maxPoints);
}

const std::vector<glm::vec3>& MeshCollider::hullPoints() const {
  static const std::vector<glm::vec3> kNone;
  return hull_ ? *hull_ : kNone;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& absScale,
                                                          const PhysicsSettings& settings,
                                                          glm::vec3& offset) const {
  offset = glm::vec3(0.0f);
  const char* name = gameObject() ? gameObject()->name.c_str() : "?";
  if (!convex)
    Log::Error("MeshCollider on \"{}\": concave meshes are not simulated; using the convex hull",
               name);
  if (!hull_ || hull_->empty()) {
    Log::Error("MeshCollider on \"{}\" has no points: it collides with nothing", name);
    // PhysicsBody::Rebuild leaves a collider without a shape out of the body and tries it again at
    // the next rebuild.
    return nullptr;
  }
  auto shape = std::make_unique<btConvexHullShape>();
  // With false no bounds are computed per point, so setLocalScaling has to come after the last
  // one.
  for (const glm::vec3& p : *hull_) shape->addPoint(ToBt(p), false);
  shape->setLocalScaling(ToBt(absScale));  // recomputes the bounds
  shape->setMargin(settings.hullMargin);
  return shape;
}

}  // namespace engine
