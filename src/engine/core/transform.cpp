/*
 * Keeps each node's pose in local fields and works out world values on demand. Nothing is cached:
 * a world read recurses up the parent chain, and a world write converts into the parent's space
 * and stores only local fields. A link lives in two places, the child's parent pointer and the
 * parent's ordered child list, so attaching and detaching change both.
 */
#include "engine/core/transform.h"
#include "engine/core/det_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    assert(p != this && "a transform cannot become its own ancestor");
  // Read before detaching, because the world pose depends on the old parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const bool wasActive = gameObject_->activeInHierarchy();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Scale is not compensated: localScale stays, so the world size changes when the two parents'
  // scales differ.
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
  gameObject_->OnHierarchyActiveMaybeChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the list is one shorter: among 3 siblings, index 3 becomes 2,
  // the end. SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(const char* childName) const {
  for (Transform* c : children_)
    if (c->gameObject_->name == childName) return c;
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

glm::quat Transform::Euler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  // glm::angleAxis with the same-everywhere sine and cosine (engine/core/det_math.h).
  auto axis = [](float a, int i) {
    glm::quat q(det::Cos(a * 0.5f), 0.0f, 0.0f, 0.0f);
    q[i] = det::Sin(a * 0.5f);
    return q;
  };
  const glm::quat qx = axis(r.x, 0);
  const glm::quat qy = axis(r.y, 1);
  const glm::quat qz = axis(r.z, 2);
  // ToEuler inverts exactly this order; change both together.
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle such as -0.00001 rounds to 360 when 360 is added, which would break the
  // half-open range.
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = det::Asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    // The third column is (sin y cos x, -sin x, cos y cos x), so the ratio cancels cos x, which is
    // above zero here.
    y = det::Atan2(m[2][0], m[2][2]);
    z = det::Atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put everything into y
    // Near x = ±90 only a combination of y and z is defined: x = 90, y = 30, z = 10 comes back as
    // y = 20, z = 0.
    y = det::Atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = Euler(degrees); }

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.0f), localScale);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition, 1.0f))
                 : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition =
      parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }

glm::vec3 Transform::lossyScale() const {
  // A per-axis product that ignores rotation, so it is inexact when a turned child sits under a
  // non-uniformly scaled parent.
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  localRotation = localRotation * Euler(eulerDegrees);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // Inverts the whole chain's matrix on each call; for many points, fetch worldToLocalMatrix once.
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

}  // namespace engine
