#pragma once
// The CPU half of a 3D pass: gathers the renderers one camera sees, sorts them, and groups those
// that share a mesh and a material into instanced draws, with the per-instance data laid out in
// group order, ready to upload in one buffer.
//
// Order: opaque before transparent, then renderQueue, then material and mesh (so state changes
// are few); inside a group opaque instances run front to back (the depth test then skips hidden
// pixels early) and transparent ones back to front. Opaque groups of one queue then run nearest
// group first, for the same reason. The buffers are kept between frames: once they have grown,
// building a list does not allocate. No GL here, so the grouping is testable and measurable
// headless.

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
  float nearestDepth = 0.0f;  // view depth of its nearest instance
};

class DrawList {
 public:
  void Clear();
  // Adds every active renderer the camera sees (layer in its cullingMask, inside its frustum,
  // with a mesh and a material), then sorts and groups.
  void Collect(const Camera& camera);
  // Depth beyond which instances are no longer told apart in the ordering (world units).
  void SetDepthRange(float farDepth) { depthRange_ = farDepth > 0.0f ? farDepth : 1.0f; }
  // Adds one instance at `viewDepth` along the camera's view; call Build() after the last one.
  void Add(Mesh* mesh, Material* material, const glm::mat4& model, const glm::vec4& tint,
           float viewDepth = 0.0f);
  void Build();

  const std::vector<DrawGroup>& groups() const { return groups_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  size_t culledCount() const { return culled_; }

 private:
  // Queue, material, mesh and quantised depth in one integer: sorting stays a plain integer sort.
  struct Item {
    uint64_t key;
    uint32_t index;
  };
  struct Pending {
    Mesh* mesh;
    Material* material;
    float depth;
    InstanceData data;
  };
  std::vector<Pending> pending_;
  std::vector<Item> order_;
  std::vector<InstanceData> instances_;
  std::vector<DrawGroup> groups_;
  size_t culled_ = 0;
  float depthRange_ = 100.0f;
};

}  // namespace engine
