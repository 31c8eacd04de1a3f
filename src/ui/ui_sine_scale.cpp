/*
 * Pulses an element's local scale around the scale it had at Start. StartEffect arms the pulse,
 * Update applies it each frame, and StopEffect only asks for an end, which Update carries out
 * later.
 */
#include "ui/ui_sine_scale.h"

#include "player/setting_utils.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "ui/sine_scale.h"

void UISineScale::Start() {
  rectTransform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
  originScale = transform()->localScale;
  if (startOnAwake) StartEffect();
}

void UISineScale::StartEffect() {
  angle = 0.0f;
  steady = SettingUtils::IsReducedMotion();
  isStarting = true;
  isWaitStop = false;
}

void UISineScale::StopEffect(std::function<void()> callback) {
  stopCallback = std::move(callback);
  isWaitStop = true;
}

void UISineScale::Update() {
  if (!isStarting || !rectTransform) return;
  // Without a pulse there is no swing to finish, so a requested stop ends here on the next Update.
  if (steady) {
    rectTransform->transform()->localScale = originScale;
    if (!isWaitStop) return;
    isStarting = false;
    if (stopCallback) stopCallback();
    return;
  }
  bool ended = false;
  const float f = SineScale::Advance(angle, angleSpeed, twoPI, half, isWaitStop,
                                     engine::Time::deltaTime(), ended);
  rectTransform->transform()->localScale = originScale * f;
  if (!ended) return;
  // Cleared before the callback, so a callback that calls StartEffect keeps its new pulse running.
  isStarting = false;
  if (stopCallback) stopCallback();
}
