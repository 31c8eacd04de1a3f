#pragma once
// Keeps the play area clear of the heads-up display at any screen size: the tray, the pile on
// it and every lifted piece are framed between the lowest element of the top bar (the picks
// row) and the highest of the bottom buttons and the banner, or, with the camera buttons beside
// the tray (landscape), between the two button columns. It does so as a shift lens would: the
// camera keeps its place and angle (the perspective stays), only its field of view and the
// image's offset change. The frame is worked out for the camera at its starting height, turned
// as the pivot is turned now: zooming works on it as before, a turn re-frames as it goes (a
// quarter turn brings the tray's long side across), and the rise at a level's start ends on it.
//
// On the 3D camera's object; depends on the UI toolkit and the ads sandbox's banner size.
// Works every frame from the rectangles as laid out, so it follows window resizes.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

class PlayAreaFit : public engine::ComponentOf<PlayAreaFit> {
 public:
  ENGINE_COMPONENT_NAME(PlayAreaFit)
  static constexpr float MarginPixelsAt1080 =
      12.0f;  // kept free around the area, per 1080 px of height

  // World boxes that must stay in view: the tray with its rim (and the pile on it), and where
  // the centres of lifted pieces can be (lifted to height 2 anywhere inside the walls).
  glm::vec3 boxMin{-5.0f, 0.0f, -7.0f};
  glm::vec3 boxMax{5.0f, 0.4f, 7.0f};
  glm::vec3 liftedMin{-4.5f, 2.0f, -6.5f};
  glm::vec3 liftedMax{4.5f, 2.0f, 6.5f};
  // The top bar's elements (only those shown count) and the camera buttons.
  std::vector<engine::Ref<engine::RectTransform>> topRects;
  std::vector<engine::Ref<engine::RectTransform>> controlRects;
  bool controlsBeside = false;  // set by the layout: the buttons stand left and right of the tray
  bool reserveBanner = true;    // keep the banner's strip free at the bottom

  // The free rectangle last used, in screen pixels (left, bottom, right, top).
  glm::vec4 freeRect{0.0f};
  void Fit();

 protected:
  void Start() override;
  void LateUpdate() override { Fit(); }

 private:
  engine::Ref<engine::Camera> cam_;
  glm::vec3 startLocalPosition_{0.0f};  // the camera's local place at the level's starting view
  glm::quat startLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
