#pragma once
// How many screen pixels one canvas unit covers. The UI is laid out for a reference resolution
// (1080x1920, portrait); the scaler picks the factor that fits the actual screen:
//   Expand             the whole reference rectangle stays visible (portrait phones match the
//                      width, wide desktop windows match the height); the default
//   Shrink             the reference rectangle covers the screen (parts may fall outside)
//   MatchWidthOrHeight blends the width and height ratios logarithmically by matchWidthOrHeight
//                      (0 = width only, 1 = height only)
// Sits on the object of a Canvas. Depends on the screen size only; no drawing, no input.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  ENGINE_COMPONENT_NAME(CanvasScaler)

  glm::vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units; the design resolution
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.0f;  // 0..1, MatchWidthOrHeight only

  // Screen pixels per canvas unit for the current screen.
  float scaleFactor() const;
  // The same for a given screen size in pixels (pure; used by tests and tools).
  static float ScaleFactorFor(glm::vec2 screenPixels, glm::vec2 referenceResolution,
                              ScreenMatchMode mode, float matchWidthOrHeight);
};

}  // namespace engine
