#pragma once
// A gentle, endless pulse of an object's size: a sine wave around its resting scale, the same
// factor on all three axes. A stop waits for the end of the current pulse, so the object is left
// at exactly its resting scale. For UI elements see UISineScale (same fields, same pulse).
//
// Depends on the frame clock only. Writes nothing but its own object's local scale.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {
class Transform;
}

class SineScale : public engine::ComponentOf<SineScale> {
 public:
  ENGINE_COMPONENT_NAME(SineScale)

  float angleSpeed = 6.2831855f;  // radians per second; 2π: one pulse a second
  float half = 0.1f;              // amplitude, fraction of the resting scale (0.1: 0.9 .. 1.1)
  bool startOnAwake = false;      // pulse from the component's start
  float angle = 0.0f;             // current phase, radians
  float twoPI = 6.2831855f;       // phase at which one pulse is complete
  engine::Transform* rectTransform = nullptr;  // this object's own transform, taken at Start
  glm::vec3 originScale{1.0f};                 // the resting scale, taken at Start
  bool isStarting = false;                     // the pulse is running
  bool isWaitStop = false;             // a stop takes effect at the end of the current pulse
  std::function<void()> stopCallback;  // called once the stop has taken effect; kept afterwards

  // Starts (or restarts) from phase 0, cancelling a pending stop.
  void StartEffect();
  // Asks for a stop at the end of the current pulse; `callback` then runs.
  void StopEffect(std::function<void()> callback);

  void OnCloned(const engine::CloneMap&) override { rectTransform = nullptr; }

  // One frame of the pulse, shared with UISineScale: advances `angle` by `dt` and answers the
  // scale factor; `ended` is set when a pending stop took effect (the factor is then exactly 1).
  static float Advance(float& angle, float angleSpeed, float twoPI, float half, bool isWaitStop,
                       float dt, bool& ended);

 protected:
  void Start() override;
  void Update() override;
};
