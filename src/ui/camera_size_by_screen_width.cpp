/*
 * Scales the camera's view by a limited factor taken from the screen and canvas ratios. Start
 * records the size and field of view once, and each frame's UpdateSize works from those records,
 * so the factor does not compound.
 */
#include "ui/camera_size_by_screen_width.h"
#include "engine/core/det_math.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "ui/scale_by_screen_width.h"

void CameraSizeByScreenWidth::Start() {
  if (!canvasScaler) return;
  cam = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  if (cam) {
    originalSize = cam->orthographicSize;
    originalFieldOfView = cam->fieldOfView;
  }
  canvasWidthHeightRatio = ScaleByScreenWidth::ReferenceRatio(*canvasScaler);
  UpdateSize();
}

void CameraSizeByScreenWidth::UpdateSize() {
  if (!canvasScaler || !cam) return;
  screenWidthHeightRatio = ScaleByScreenWidth::ScreenRatio();
  scale = ScaleByScreenWidth::LayoutFactor(screenWidthHeightRatio, 1.0f, canvasWidthHeightRatio,
                                           minScale, maxScale);
  if (cam->orthographic) {
    cam->orthographicSize = originalSize / scale;
  } else {
    // A 60 degree view at factor 0.5 gives tan 30° / 0.5 = 1.155, whose arctangent, 49.1°, doubles
    // to 98.2 degrees.
    const float halfTan = engine::det::Tan(glm::radians(originalFieldOfView) * 0.5f) / scale;
    cam->fieldOfView = glm::degrees(2.0f * engine::det::Atan(halfTan));
  }
}
