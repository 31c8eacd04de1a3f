#pragma once
// A layout adapter for a camera: on a screen wider than the UI's design aspect the camera shows
// less height, on a narrower one more, by the same factor as ScaleByScreenWidth (limited to
// minScale..maxScale). For an orthographic camera that is its orthographic size ÷ factor.
//
// A perspective camera gets the same rule on its field of view: what the orthographic size is to
// an orthographic camera — half the visible height — is tan(fov / 2) per unit of distance to a
// perspective one, so tan(fov / 2) = tan(originalFov / 2) ÷ factor. With maxScale 1 that keeps
// the visible width of the design aspect on narrower phones and its visible height on wider
// windows: the game's 3D camera frames the tray that way.
//
// Depends on the screen size, the Camera on its own object and the canvas scaler named in the
// scene; without a scaler it does nothing at all. Writes nothing but that camera's size / fov.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class CanvasScaler;
}  // namespace engine

class CameraSizeByScreenWidth : public engine::ComponentOf<CameraSizeByScreenWidth> {
 public:
  ENGINE_COMPONENT_NAME(CameraSizeByScreenWidth)

  engine::Ref<engine::CanvasScaler> canvasScaler;
  float scale = 1.0f;
  float minScale = 0.5f, maxScale = 2.0f;
  float canvasWidthHeightRatio = 1.0f;
  float screenWidthHeightRatio = 1.0f;
  float originalSize = 5.0f;  // orthographic size at start (half the visible height, world units)
  float originalFieldOfView = 60.0f;  // perspective cameras: vertical degrees at start
  engine::Ref<engine::Camera> cam;    // the camera on this object

  void UpdateSize();

  void OnCloned(const engine::CloneMap&) override { cam.reset(); }

 protected:
  void Start() override;
  void Update() override { UpdateSize(); }
};
