#pragma once
// The CPU half of a 3D pass: gathers the renderers one camera sees, sorts them, and groups those
// that share a mesh and a material into instanced draws, with the per-instance data laid out in
// group order, ready to upload in one buffer.
//
// Order: opaque before transparent, then renderQueue, then material and mesh (so state changes
// are few). The buffers are kept between frames: once they have grown, building a list does not
// allocate. No GL here, so the grouping is testable and measurable headless.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Material;
class Mesh;
class MeshRenderer;

// Per-instance data as the vertex shader reads it.
struct InstanceData {
  glm::mat4 model;
  glm::vec4 tint;  // renderer colour × material colour, straight alpha
};

struct DrawGroup {
  Mesh* mesh = nullptr;
  Material* material = nullptr;
  uint32_t firstInstance = 0;  // into instances()
  uint32_t instanceCount = 0;
};

class DrawList {
 public:
  void Clear();
  // Adds every active renderer the camera sees (layer in its cullingMask, inside its frustum,
  // with a mesh and a material), then sorts and groups.
  void Collect(const Camera& camera);
  // Adds one instance; call Build() after the last one.
  void Add(Mesh* mesh, Material* material, const glm::mat4& model, const glm::vec4& tint);
  void Build();

  const std::vector<DrawGroup>& groups() const { return groups_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  size_t culledCount() const { return culled_; }

 private:
  struct Item {
    uint64_t key;
    uint32_t index;
  };
  struct Pending {
    Mesh* mesh;
    Material* material;
    InstanceData data;
  };
  std::vector<Pending> pending_;
  std::vector<Item> order_;
  std::vector<InstanceData> instances_;
  std::vector<DrawGroup> groups_;
  size_t culled_ = 0;
};

}  // namespace engine
