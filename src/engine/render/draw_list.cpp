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

// Translation × rotation × scale written out: a third of the work of three general products.
glm::mat4 LocalMatrix(const Transform& t) {
  const glm::mat3 r = glm::mat3_cast(t.localRotation);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(r[0] * t.localScale.x, 0.0f);
  m[1] = glm::vec4(r[1] * t.localScale.y, 0.0f);
  m[2] = glm::vec4(r[2] * t.localScale.z, 0.0f);
  m[3] = glm::vec4(t.localPosition, 1.0f);
  return m;
}

// Product of two affine matrices (last row 0 0 0 1).
glm::mat4 AffineMul(const glm::mat4& a, const glm::mat4& b) {
  const glm::mat3 ar(a);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(ar * glm::vec3(b[0]), 0.0f);
  m[1] = glm::vec4(ar * glm::vec3(b[1]), 0.0f);
  m[2] = glm::vec4(ar * glm::vec3(b[2]), 0.0f);
  m[3] = glm::vec4(ar * glm::vec3(b[3]) + glm::vec3(a[3]), 1.0f);
  return m;
}

glm::mat4 WorldMatrix(const Transform* t) {
  glm::mat4 m = LocalMatrix(*t);
  for (const Transform* p = t->parent(); p; p = p->parent()) m = AffineMul(LocalMatrix(*p), m);
  return m;
}

// Material and mesh ids are cut to 16 bits: two that collide only split a group, since groups
// are formed by comparing the pointers themselves.
uint64_t SortKey(const Material& mat, const Mesh& mesh, float depth01) {
  const uint64_t queue = static_cast<uint64_t>(std::clamp(mat.renderQueue, 0, 0x7fff)) |
                         (mat.transparent ? 0x8000u : 0u);
  uint64_t d = static_cast<uint64_t>(std::clamp(depth01, 0.0f, 1.0f) * 65535.0f);
  if (mat.transparent) d = 65535u - d;  // back to front
  return (queue << 48) | (static_cast<uint64_t>(mat.id() & 0xffffu) << 32) |
         (static_cast<uint64_t>(mesh.id() & 0xffffu) << 16) | d;
}

}  // namespace

void DrawList::Clear() {
  pending_.clear();
  order_.clear();
  instances_.clear();
  groups_.clear();
  culled_ = 0;
}

void DrawList::Add(Mesh* mesh, Material* material, const glm::mat4& model, const glm::vec4& tint,
                   float viewDepth) {
  pending_.push_back({mesh, material, viewDepth, {model, tint}});
}

void DrawList::Collect(const Camera& camera) {
  SetDepthRange(std::min(camera.farClipPlane, 200.0f));
  const Frustum frustum(camera.viewProjectionMatrix());
  const glm::vec3 eye = camera.transform()->position();
  const glm::vec3 forward = camera.transform()->forward();
  // A piece's faces follow their body in the list (they are enabled together), so the body's
  // matrix is kept for its children.
  const Transform* cachedParent = nullptr;
  glm::mat4 cachedWorld(1.0f);
  for (MeshRenderer* r : MeshRenderer::ActiveRenderers()) {
    Mesh* mesh = r->mesh.get();
    Material* mat = r->material.get();
    if (!mesh || !mat || mesh->indices.empty()) continue;
    GameObject* go = r->gameObject();
    if (!(camera.cullingMask & (1u << (static_cast<unsigned>(go->layer) & 31u)))) continue;
    const Transform* t = go->transform();
    const glm::mat4 model = (cachedParent && t->parent() == cachedParent)
                                ? AffineMul(cachedWorld, LocalMatrix(*t))
                                : WorldMatrix(t);
    if (t->childCount() > 0) {
      cachedParent = t;
      cachedWorld = model;
    }
    const Bounds& b = mesh->bounds();
    const glm::vec3 centre = glm::vec3(model * glm::vec4(b.center, 1.0f));
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    if (!frustum.SphereVisible(centre, glm::length(b.extents) * scale)) {
      ++culled_;
      continue;
    }
    Add(mesh, mat, model, r->color * mat->color, glm::dot(centre - eye, forward));
  }
  Build();
}

void DrawList::Build() {
  order_.clear();
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    order_.push_back(
        {SortKey(*p.material, *p.mesh, p.depth / depthRange_), static_cast<uint32_t>(i)});
  }
  // Ties keep the order they were added in, so equal frames draw identically.
  std::sort(order_.begin(), order_.end(), [](const Item& a, const Item& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  instances_.clear();
  groups_.clear();
  for (const Item& it : order_) {
    const Pending& p = pending_[it.index];
    if (groups_.empty() || groups_.back().mesh != p.mesh || groups_.back().material != p.material)
      groups_.push_back({p.mesh, p.material, static_cast<uint32_t>(instances_.size()), 0, p.depth});
    instances_.push_back(p.data);
    ++groups_.back().instanceCount;
    groups_.back().nearestDepth = std::min(groups_.back().nearestDepth, p.depth);
  }
  // Opaque groups of one queue go nearest first: the pile before the floor it lies on, so the
  // floor's hidden pixels fail the depth test instead of being shaded and painted over. Only
  // the draw order changes; each group keeps its run of instances.
  // An insertion sort: stable like std::stable_sort, without its temporary buffer (a frame has a
  // few dozen groups).
  const auto opaqueEnd = std::find_if(groups_.begin(), groups_.end(),
                                      [](const DrawGroup& g) { return g.material->transparent; });
  const auto nearer = [](const DrawGroup& a, const DrawGroup& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    return a.nearestDepth < b.nearestDepth;
  };
  for (auto i = groups_.begin(); i != opaqueEnd; ++i)
    for (auto j = i; j != groups_.begin() && nearer(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
  pending_.clear();
}

}  // namespace engine
