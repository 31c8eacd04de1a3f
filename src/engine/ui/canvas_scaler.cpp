#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"

namespace engine {

float CanvasScaler::scaleFactor() const {
  return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                        referenceResolution, screenMatchMode, matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screen, glm::vec2 ref, ScreenMatchMode mode,
                                   float match) {
  if (screen.x <= 0.0f || screen.y <= 0.0f || ref.x <= 0.0f || ref.y <= 0.0f) return 1.0f;
  const float rw = screen.x / ref.x;
  const float rh = screen.y / ref.y;
  switch (mode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending in log space keeps the factor the same whether a window doubles in width or
      // halves in height.
      const float t = std::clamp(match, 0.0f, 1.0f);
      return std::exp2((1.0f - t) * std::log2(rw) + t * std::log2(rh));
    }
  }
  return 1.0f;
}

}  // namespace engine
