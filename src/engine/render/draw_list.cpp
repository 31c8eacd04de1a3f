#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

// Frustum planes (a·x + b·y + c·z + d ≥ 0 inside) from a view-projection matrix.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool SphereVisible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

uint64_t SortKey(const Material& mat, const Mesh& mesh) {
  const uint64_t queue = static_cast<uint64_t>(std::clamp(mat.renderQueue, 0, 0x7fff)) | (mat.transparent ? 0x8000u : 0u);
  return (queue << 48) | (static_cast<uint64_t>(mat.id() & 0xffffffu) << 24) | (mesh.id() & 0xffffffu);
}

}  // namespace

void DrawList::Clear() {
  pending_.clear();
  order_.clear();
  instances_.clear();
  groups_.clear();
  culled_ = 0;
}

void DrawList::Add(Mesh* mesh, Material* material, const glm::mat4& model, const glm::vec4& tint) {
  pending_.push_back({mesh, material, {model, tint}});
}

void DrawList::Collect(const Camera& camera) {
  const Frustum frustum(camera.viewProjectionMatrix());
  for (MeshRenderer* r : MeshRenderer::ActiveRenderers()) {
    Mesh* mesh = r->mesh.get();
    Material* mat = r->material.get();
    if (!mesh || !mat || mesh->indices.empty()) continue;
    GameObject* go = r->gameObject();
    if (!(camera.cullingMask & (1u << (static_cast<unsigned>(go->layer) & 31u)))) continue;
    const glm::mat4 model = go->transform()->localToWorldMatrix();
    const Bounds& b = mesh->bounds();
    const glm::vec3 centre = glm::vec3(model * glm::vec4(b.center, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    if (!frustum.SphereVisible(centre, glm::length(b.extents) * scale)) {
      ++culled_;
      continue;
    }
    Add(mesh, mat, model, r->color * mat->color);
  }
  Build();
}

void DrawList::Build() {
  order_.clear();
  for (size_t i = 0; i < pending_.size(); ++i)
    order_.push_back({SortKey(*pending_[i].material, *pending_[i].mesh), static_cast<uint32_t>(i)});
  // Stable for equal keys, so instances keep the order they were added in (deterministic frames).
  std::sort(order_.begin(), order_.end(),
            [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
  instances_.clear();
  groups_.clear();
  for (const Item& it : order_) {
    const Pending& p = pending_[it.index];
    if (groups_.empty() || groups_.back().mesh != p.mesh || groups_.back().material != p.material)
      groups_.push_back({p.mesh, p.material, static_cast<uint32_t>(instances_.size()), 0});
    instances_.push_back(p.data);
    ++groups_.back().instanceCount;
  }
  pending_.clear();
}

}  // namespace engine

