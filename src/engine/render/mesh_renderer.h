#pragma once
// Draws a mesh with a material at its object's Transform (position, rotation and scale, through
// every parent), for the cameras whose cullingMask holds the object's layer. Renderers that share a
// mesh and a material are drawn together in one instanced draw, so a pile of hundreds of tiles
// costs a few dozen draws. A multi-part piece uses one renderer per part on child objects (the
// tile's body and its two picture faces).
//
// Enabled renderers on active objects are listed class-wide (OnEnable/OnDisable), so the render
// system never walks the scene. No GL here.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ray.h"
#include "engine/render/component_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  ENGINE_COMPONENT_NAME(MeshRenderer)
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;  // shared; assigning one never copies it
  // Multiplies the material's colour for this renderer only (fades, highlights) without making
  // a material of its own; instancing is kept.
  Color color{1.0f};

  void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }
  const std::shared_ptr<Material>& sharedMaterial() const { return material; }

  // The enabled renderers on active objects, in no particular order.
  static const std::vector<MeshRenderer*>& ActiveRenderers() {
    return ComponentRegistry<MeshRenderer>::All();
  }

 protected:
  void OnEnable() override { ComponentRegistry<MeshRenderer>::Add(this); }
  void OnDisable() override { ComponentRegistry<MeshRenderer>::Remove(this); }

 private:
  friend class ComponentRegistry<MeshRenderer>;
  RegistrySlot registrySlot_;
};

}  // namespace engine
