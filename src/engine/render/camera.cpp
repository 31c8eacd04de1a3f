/*
 * Turns a camera's lens settings and its object's transform into view and projection matrices, and
 * converts points between world, viewport and screen. The screen versions only scale by the pixel
 * size and hand over to the viewport ones. Rays and world points go out through
 * ViewportToCameraSpace and come back through WorldToViewportPoint; these two are inverses and
 * must stay in step with projectionMatrix, or touches would miss what is drawn.
 */
#include "engine/render/camera.h"
#include "engine/core/det_math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"

namespace engine {

namespace {
// A field of view of 0 or 180 degrees has no projection; keep to what a lens can do.
float SafeFov(float degrees) { return std::clamp(degrees, 1.0f, 179.0f); }
float SafeSize(float halfHeight) { return std::max(halfHeight, 1e-4f); }

// Camera-space point of a viewport point at distance z along the view (perspective: on the
// frustum; orthographic: straight ahead).
glm::vec3 ViewportToCameraSpace(const Camera& c, glm::vec2 vp, float z) {
  // Undoes the shift that WorldToViewportPoint adds. With lensShift (0, 0.2) the screen centre
  // (0.5, 0.5) becomes (0, -0.2), so a ray through it looks a little below the camera's axis.
  const glm::vec2 ndc = vp * 2.0f - 1.0f - c.lensShift;
  if (c.orthographic)
    return {ndc.x * SafeSize(c.orthographicSize) * c.aspect(), ndc.y * SafeSize(c.orthographicSize),
            z};
  const float tanHalf = det::Tan(glm::radians(SafeFov(c.fieldOfView)) * 0.5f);
  return {ndc.x * tanHalf * c.aspect() * z, ndc.y * tanHalf * z, z};
}
}  // namespace

// Remove returns at once for a camera that OnDisable has already taken out, so the registry keeps
// no dangling pointer either way.
Camera::~Camera() { ComponentRegistry<Camera>::Remove(this); }

Camera* Camera::main() {
  Camera* best = nullptr;
  // Swap-removal shuffles the registry, so its first entry need not be the oldest; the whole list
  // is searched for the lowest enable order.
  for (Camera* c : ComponentRegistry<Camera>::All())
    if (!best || c->enableOrder_ < best->enableOrder_) best = c;
  return best;
}

float Camera::aspect() const {
  const int w = Screen::width(), h = Screen::height();
  return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // The conjugate inverts a rotation only at unit length, hence the normalising. The object's
  // scale is left out, so scaling it does not change the view.
  return glm::mat4_cast(glm::conjugate(glm::normalize(t->rotation()))) *
         glm::translate(glm::mat4(1.0f), -t->position());
}

glm::mat4 Camera::projectionMatrix() const {
  const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  glm::mat4 p;
  if (orthographic) {
    const float h = SafeSize(orthographicSize), w = h * aspect();
    p = glm::orthoLH_NO(-w, w, -h, h, n, f);
  } else {
    p = glm::perspectiveLH_NO(glm::radians(SafeFov(fieldOfView)), aspect(), n, f);
  }
  if (lensShift == glm::vec2(0.0f)) return p;
  glm::mat4 shift(1.0f);  // x and y in clip space move by the shift times w
  // The fourth column is multiplied by clip w, which the perspective divide takes out again, so
  // the shift is the same at every depth.
  shift[3][0] = lensShift.x;
  shift[3][1] = lensShift.y;
  return shift * p;
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
  const Transform* t = transform();
  const glm::quat q = glm::normalize(t->rotation());
  const glm::vec3 onNear = ViewportToCameraSpace(*this, viewport, nearClipPlane);
  const glm::vec3 dir = orthographic ? glm::vec3(0, 0, 1) : glm::normalize(onNear);
  return {t->position() + q * onNear, glm::normalize(q * dir)};
}

Ray Camera::ScreenPointToRay(glm::vec2 px) const {
  const float w = static_cast<float>(std::max(Screen::width(), 1)),
              h = static_cast<float>(std::max(Screen::height(), 1));
  return ViewportPointToRay({px.x / w, px.y / h});
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec3 pc = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
  glm::vec2 ndc;
  if (orthographic) {
    ndc = {pc.x / (SafeSize(orthographicSize) * aspect()), pc.y / SafeSize(orthographicSize)};
  } else {
    const float tanHalf = det::Tan(glm::radians(SafeFov(fieldOfView)) * 0.5f);
    float z = pc.z;
    if (std::abs(z) < 1e-12f) z = std::copysign(1e-12f, z);  // on the camera plane: far off screen
    ndc = {pc.x / (z * tanHalf * aspect()), pc.y / (z * tanHalf)};
  }
  ndc += lensShift;
  // z stays a signed distance: negative means behind the camera, where the perspective divide also
  // mirrors x and y.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, pc.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
          v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Transform* t = transform();
  return t->position() + glm::normalize(t->rotation()) *
                             ViewportToCameraSpace(*this, {viewport.x, viewport.y}, viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const float w = static_cast<float>(std::max(Screen::width(), 1)),
              h = static_cast<float>(std::max(Screen::height(), 1));
  return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

}  // namespace engine
