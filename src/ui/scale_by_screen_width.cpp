/*
 * Turns the ratio between the screen's shape and the canvas's design shape into a scale for one
 * object. Awake stores the starting scale and the design ratio once, and UpdateScale then works
 * from those stored values each time, so repeated calls do not compound.
 */
#include "ui/scale_by_screen_width.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_scaler.h"

float ScaleByScreenWidth::LayoutFactor(float screenWidth, float screenHeight, float canvasRatio,
                                       float minScale, float maxScale) {
  const float screenRatio = screenHeight > 0.0f ? screenWidth / screenHeight : 1.0f;
  const float f = canvasRatio > 0.0f ? screenRatio / canvasRatio : 1.0f;
  // Not std::clamp: a scene may set the limits the wrong way round, and clamp would be undefined.
  return std::min(std::max(f, minScale), maxScale);
}

float ScaleByScreenWidth::ReferenceRatio(const engine::CanvasScaler& scaler) {
  const glm::vec2 r = scaler.referenceResolution;
  return r.y > 0.0f ? r.x / r.y : 1.0f;
}

float ScaleByScreenWidth::ScreenRatio() {
  const float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
  return h > 0.0f ? w / h : 1.0f;
}

void ScaleByScreenWidth::Awake() {
  if (!canvasScaler) return;
  // Must be read before UpdateScale, which overwrites the local scale.
  originalScale = transform()->localScale;
  canvasWidthHeightRatio = ReferenceRatio(*canvasScaler);
  UpdateScale();
}

void ScaleByScreenWidth::UpdateScale() {
  if (!canvasScaler) return;
  screenWidthHeightRatio = ScreenRatio();
  // The ratio is already divided out, so a height of 1 passes it through unchanged.
  scale = LayoutFactor(screenWidthHeightRatio, 1.0f, canvasWidthHeightRatio, minScale, maxScale);
  transform()->localScale = inverted ? originalScale / scale : originalScale * scale;
}
