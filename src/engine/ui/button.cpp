/*
 * Turns pointer events into at most one onClick call per press, and eases scale, tint and sink
 * towards the state those events leave. OnPointerDown arms a press for one pointer; sliding off or
 * disabling the button cancels it, and OnPointerClick fires only for that pointer while the press
 * stands. ApplyFeedback does all the visual work, jumping with t = 1 on enabling and disabling and
 * easing with a smaller t in Update.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Button::Bind(std::string handlerName, std::function<void()> handler) {
  handlerName_ = std::move(handlerName);
  onClick = std::move(handler);
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() &&
         CanvasGroup::EffectiveState(gameObject()).interactable;
}

RectTransform* Button::rectTransform() const { return GetComponent<RectTransform>(); }

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyFeedback(1.0f);
}

void Button::OnCloned(const CloneMap& map) { map.Remap(targetGraphic); }

void Button::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable()) return;
  pressed_ = true;
  cancelled_ = false;
  pressPointer_ = e.pointerId;
}

void Button::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == pressPointer_) pressed_ = false;
}

void Button::OnPointerExit(const PointerEventData& e) {
  if (pressed_ && e.pointerId == pressPointer_) {
    cancelled_ = true;
    pressed_ = false;
  }
}

void Button::OnPointerEnter(const PointerEventData&) {}

void Button::OnPointerClick(const PointerEventData& e) {
  // Tests cancelled_ rather than pressed_, since the release may already have cleared pressed_
  // when the click arrives.
  if (cancelled_ || e.pointerId != pressPointer_ || !IsInteractable()) return;
  cancelled_ = true;  // one click per press
  ++clicks_;
  if (onClick) onClick();
}

void Button::OnEnable() { ApplyFeedback(1.0f); }

void Button::OnDisable() {
  pressed_ = false;
  // Without this, a press begun before disabling could still click after the button is enabled
  // again.
  cancelled_ = true;
  ApplyFeedback(1.0f, true);
}

// With feedbackSpeed 30 and a 1/60 s frame, t is 1 - exp(-0.5), about 0.39, so a fresh press takes
// the scale from 1 to about 0.976 on its way to 0.94.
void Button::Update() {
  // An exponential approach: snappy, frame-rate independent, no tween needed.
  ApplyFeedback(1.0f - std::exp(-feedbackSpeed * Time::deltaTime()));
}

void Button::ApplyFeedback(float t, bool neutral) {
  const bool usable = neutral || IsInteractable();
  const float targetScale = pressed_ && usable ? pressedScale : 1.0f;
  const glm::vec4 targetTint = !usable ? disabledTint : pressed_ ? pressedTint : glm::vec4(1.0f);
  const float targetSink = pressed_ && usable ? pressedSink : 0.0f;
  scaleNow_ += (targetScale - scaleNow_) * t;
  tintNow_ += (targetTint - tintNow_) * t;
  // Kept so the face moves by the difference; the steps add up to sinkNow_, and a release gives
  // back exactly what the press took.
  const float sinkBefore = sinkNow_;
  sinkNow_ += (targetSink - sinkNow_) * t;
  if (auto* rt = GetComponent<RectTransform>()) rt->feedbackScale = scaleNow_;
  if (Graphic* g = targetGraphic.get()) {
    g->stateTint = tintNow_;
    // Moved by the change only, so whatever else offsets the face is kept.
    if (g->gameObject() != gameObject()) g->transform()->localPosition.y -= sinkNow_ - sinkBefore;
  }
}

}  // namespace engine
