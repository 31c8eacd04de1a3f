#pragma once
// The base of a popup's opening and closing animations. A concrete effect lives on the popup's
// own object, animates its part of the popup and calls onComplete exactly once when its
// animation has ended. The base animates nothing and never calls back, so a popup carrying only
// the base effect never finishes opening or closing.

#include "engine/core/component.h"
#include "utils/action_utils.h"

class UIPopupEffect : public engine::ComponentOf<UIPopupEffect> {
 public:
  ENGINE_COMPONENT_NAME(UIPopupEffect)
  // By value: the effects keep the callback until their animation ends.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void Show(Action onComplete) { (void)onComplete; }
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void Hide(Action onComplete) { (void)onComplete; }
};
