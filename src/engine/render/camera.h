#pragma once
// A camera on a scene object: perspective (vertical field of view) or orthographic (half the
// visible height), looking along its object's local +Z with local +Y up (left-handed world).
// The aspect ratio is the screen's (Screen::width / height), so everything here works headless:
// touch code casts screen-point rays and the UI follows world points without any GL context.
//
// Screen points are pixels with the origin at the bottom-left; viewport points run 0..1 across
// and up the screen, with z the distance along the view direction (world units).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ray.h"
#include "engine/render/component_registry.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
 public:
  ENGINE_COMPONENT_NAME(Camera)
  ~Camera() override;

  float fieldOfView = 60.0f;     // vertical, degrees; typical 40–60
  float nearClipPlane = 0.3f;    // world units
  float farClipPlane = 1000.0f;  // world units
  bool orthographic = false;
  float orthographicSize = 5.0f;       // half the visible height, world units
  float depth = 0.0f;                  // cameras draw in increasing depth
  uint32_t cullingMask = 0xffffffffu;  // bit n set: objects on layer n are drawn
  // Moves the image across the screen without turning the camera (a shift lens), in normalised
  // device units (2 = the whole screen): (0, 0.2) shows what was at the centre a tenth of the
  // screen higher. Keeps the perspective; rays, conversions and drawing all follow it.
  glm::vec2 lensShift{0.0f};

  // The first enabled camera on an active object (in the order they were enabled), or null.
  static Camera* main();
  static const std::vector<Camera*>& allCameras() { return ComponentRegistry<Camera>::All(); }

  float aspect() const;                   // width / height of the screen; 1 when it has no size
  glm::mat4 worldToCameraMatrix() const;  // view matrix: world → camera space (+Z forward)
  glm::mat4 projectionMatrix() const;     // camera space → clip space (GL's -1..1 depth)
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Rays start on the near plane and point away from the camera, unit length.
  Ray ViewportPointToRay(glm::vec2 viewport) const;
  Ray ScreenPointToRay(glm::vec2 screenPx) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;       // x, y pixels; z distance
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;  // z: distance along the view
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

 protected:
  void OnEnable() override {
    enableOrder_ = nextEnableOrder_++;
    ComponentRegistry<Camera>::Add(this);
  }
  void OnDisable() override { ComponentRegistry<Camera>::Remove(this); }

 private:
  friend class ComponentRegistry<Camera>;
  RegistrySlot registrySlot_;
  // The order cameras were enabled in, for main() (the registry itself is unordered).
  uint64_t enableOrder_ = 0;
  static inline uint64_t nextEnableOrder_ = 1;
};

}  // namespace engine
