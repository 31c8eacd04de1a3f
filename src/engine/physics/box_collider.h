#pragma once
// A box collider: `size` (full edge lengths) around `center`, both in the object's local units
// before its scale. Depends on Collider.

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  ENGINE_COMPONENT_NAME(BoxCollider)

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& absScale,
                                              const PhysicsSettings& settings,
                                              glm::vec3& offset) const override;
  bool FieldsChanged() const override { return builtCenter_ != center || builtSize_ != size; }
  void RememberFields() override {
    builtCenter_ = center;
    builtSize_ = size;
  }

 private:
  glm::vec3 builtCenter_{0.0f};
  glm::vec3 builtSize_{0.0f};
};

}  // namespace engine
