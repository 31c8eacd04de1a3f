#pragma once
// A convex-hull collider for small 3D pieces. Its points are given once (SetPoints), reduced to
// a small hull (PhysicsSettings::maxHullPoints) and shared by every copy Instantiate makes, so a
// pile of 180 copies keeps one point list. Points are in the object's local units before scale.
// Depends on Collider, ConvexHull and the vertex data of engine::Mesh (never on GL).

#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class Mesh;

class MeshCollider : public ComponentOf<MeshCollider, Collider> {
 public:
  ENGINE_COMPONENT_NAME(MeshCollider)

  // Only convex hulls are simulated; a concave mesh would be slow and unstable in a pile of
  // moving pieces. false is reported once and treated as true.
  bool convex = true;

  // Takes the hull of `points` (vertex positions of the piece's mesh), simplified to at most
  // `maxPoints` (0: PhysicsSettings' default). Fewer than four distinct points give no shape.
  void SetPoints(std::span<const glm::vec3> points, int maxPoints = 0);
  // The same from a mesh's vertex positions.
  void SetMesh(const Mesh& mesh, int maxPoints = 0);
  const std::vector<glm::vec3>& hullPoints() const;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& absScale,
                                              const PhysicsSettings& settings,
                                              glm::vec3& offset) const override;
  bool FieldsChanged() const override { return builtHull_ != hull_.get(); }
  void RememberFields() override { builtHull_ = hull_.get(); }

 private:
  std::shared_ptr<const std::vector<glm::vec3>> hull_;
  const std::vector<glm::vec3>* builtHull_ = nullptr;
};

}  // namespace engine
