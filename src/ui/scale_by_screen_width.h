#pragma once
// A layout adapter for screens whose aspect differs from the UI's design resolution: scales its
// object by (screen width ÷ height) ÷ (reference width ÷ height), limited to minScale..maxScale,
// or divides by that factor when inverted. Set up once when created, reapplied every frame so it
// follows rotation and window resizing.
//
// Depends on the screen size and the canvas scaler named in the scene; without a scaler it does
// nothing at all. Writes nothing but its own object's local scale.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CanvasScaler;
}

class ScaleByScreenWidth : public engine::ComponentOf<ScaleByScreenWidth> {
 public:
  ENGINE_COMPONENT_NAME(ScaleByScreenWidth)

  engine::Ref<engine::CanvasScaler> canvasScaler;  // its reference resolution is the design one
  float scale = 1.0f;                              // the last factor
  float minScale = 0.5f, maxScale = 2.0f;
  bool inverted = false;  // divide the starting scale by the factor
  float canvasWidthHeightRatio =
      1.0f;  // reference width ÷ height, taken at set-up (0.5625 for 1080x1920)
  float screenWidthHeightRatio = 1.0f;  // the last screen width ÷ height
  glm::vec3 originalScale{1.0f};        // the local scale at creation

  void UpdateScale();

  // The factor both adapters use: (screen w ÷ h) ÷ canvasRatio, limited to minScale..maxScale.
  static float LayoutFactor(float screenWidth, float screenHeight, float canvasRatio,
                            float minScale, float maxScale);
  // Reference width ÷ height of a scaler (1 when its height is not positive).
  static float ReferenceRatio(const engine::CanvasScaler& scaler);
  // The current screen's width ÷ height in pixels (1 when it has no size).
  static float ScreenRatio();

 protected:
  void Awake() override;
  void Update() override { UpdateScale(); }
};
