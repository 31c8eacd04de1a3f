/*
 * Pulses an object's scale along a sine wave. Start records the resting scale, Update moves the
 * phase on through Advance and multiplies the resting scale by the result, and a requested stop
 * waits until the phase completes its turn.
 */
#include "ui/sine_scale.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

float SineScale::Advance(float& angle, float angleSpeed, float twoPI, float half, bool isWaitStop,
                         float dt, bool& ended) {
  ended = false;
  angle += angleSpeed * dt;
  if (angle >= twoPI) {
    if (isWaitStop) {
      angle = 0.0f;
      ended = true;
    } else {
      // Subtracting keeps the overshoot, so the rhythm does not slip: a phase of 6.5 goes on from
      // about 0.22. A stop sets exactly 0 instead, which makes the factor exactly 1.
      angle -= twoPI;
    }
  }
  return 1.0f + half * std::sin(angle);
}

void SineScale::Start() {
  rectTransform = transform();
  originScale = rectTransform->localScale;
  if (startOnAwake) StartEffect();
}

void SineScale::StartEffect() {
  angle = 0.0f;
  isStarting = true;
  isWaitStop = false;
}

void SineScale::StopEffect(std::function<void()> callback) {
  stopCallback = std::move(callback);
  isWaitStop = true;
}

void SineScale::Update() {
  if (!isStarting || !rectTransform) return;
  bool ended = false;
  const float f =
      Advance(angle, angleSpeed, twoPI, half, isWaitStop, engine::Time::deltaTime(), ended);
  rectTransform->localScale = originScale * f;
  if (!ended) return;
  // Cleared before the callback, so a callback that calls StartEffect leaves the pulse running.
  isStarting = false;
  if (stopCallback) stopCallback();
}
