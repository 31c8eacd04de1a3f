/*
 * Draws a two-state switch and animates its change on a click. isOn flips first, so GetTargetX and
 * GetTargetColor already give the end of the animation; the colour tween's completion then reports
 * the state and lets clicks in again.
 */
#include "ui/ui_switch.h"

#include <algorithm>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

void UISwitch::Start() { UpdateCurrentStatus(); }

void UISwitch::SetStatus(bool on) {
  isOn = on;
  UpdateCurrentStatus();
}

void UISwitch::UpdateCurrentStatus() {
  if (circle) circle->anchoredPosition = {GetTargetX(), 0.0f};
  if (border) border->color = GetTargetColor();
}

void UISwitch::OnClick() {
  if (isTweening) return;
  isTweening = true;
  isOn = !isOn;

  // The knob's place on the track is its anchored position (its local offset stays free for
  // effects), so that is what slides.
  if (engine::RectTransform* knob = circle.get()) {
    // Only x is tweened; y keeps the value it had.
    engine::Tweens::To<float>([knob] { return knob->anchoredPosition.x; },
                              [knob](float x) { knob->anchoredPosition.x = x; }, GetTargetX(),
                              AnimationSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(knob);
  }

  // Starts from the colour on screen, while GetTargetColor already answers for the flipped state.
  const glm::vec4 from = border ? border->color : GetTargetColor();
  const glm::vec4 to = GetTargetColor();
  engine::Ref<engine::Image> track = border;
  // This tween runs even without a border, because its completion carries the report and the
  // release of isTweening.
  engine::Tweens::DOVirtualFloat(0.0f, 1.0f, AnimationSeconds,
                                 [track, from, to](float t) {
                                   if (track)
                                     track->color = from + (to - from) * std::clamp(t, 0.0f, 1.0f);
                                 })
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(this)
      .OnComplete([this] {
        // isTweening is still true during the callback, so an OnClick made from inside it is
        // dropped.
        ActionUtils::Execute(onChange, isOn);
        isTweening = false;
      });
}
