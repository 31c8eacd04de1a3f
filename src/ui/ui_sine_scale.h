#pragma once
// The pulse of SineScale for a UI element: scales the element's own rectangle (about its
// pivot, children and hit area included). Same fields and behaviour; the game puts it on the
// start screen's play button and on the tutorial hand.
//
// Depends on the frame clock and the element's RectTransform. Writes nothing but the element's
// local scale.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

class UISineScale : public engine::ComponentOf<UISineScale> {
 public:
  ENGINE_COMPONENT_NAME(UISineScale)

  float angleSpeed = 6.2831855f;  // radians per second; 2π: one pulse a second
  float half = 0.1f;              // amplitude, fraction of the resting scale
  bool startOnAwake = false;
  float angle = 0.0f;  // radians
  float twoPI = 6.2831855f;
  engine::Ref<engine::RectTransform> rectTransform;  // this element's own rect, taken at Start
  glm::vec3 originScale{1.0f};
  bool isStarting = false;
  bool isWaitStop = false;
  bool steady = false;  // reduced motion, as set when the effect started: no pulse at all
  std::function<void()> stopCallback;

  void StartEffect();
  void StopEffect(std::function<void()> callback);

  void OnCloned(const engine::CloneMap&) override { rectTransform.reset(); }

 protected:
  void Start() override;
  void Update() override;
};
