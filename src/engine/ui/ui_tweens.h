#pragma once
// Tween shortcuts for UI elements over the generic getter/setter tweens (engine/tween): a
// canvas group's opacity, an element's anchored position, a graphic's colour or alpha. Each is
// bound to its component (a destroyed element ends its tween quietly) and answers the running
// Tween handle, so easing, delays and completion callbacks chain as usual:
//
//   UITweens::DOFade(group, 1.0f, 0.3f).SetEase(Ease::InOutSine).OnComplete(done);
//   UITweens::DOAnchorPosY(timeText->rectTransform(), -960.0f,
//   0.3f).SetDelay(0.3f).SetEase(Ease::OutBack);

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class RectTransform;
class Graphic;

class UITweens {
 public:
  // The group's alpha, from its current value to `alpha` (0..1).
  static Tween DOFade(CanvasGroup* group, float alpha, float duration);
  // The graphic's colour alpha only (its RGB stays as it is at each update).
  static Tween DOFade(Graphic* graphic, float alpha, float duration);
  static Tween DOColor(Graphic* graphic, glm::vec4 color, float duration);
  static Tween DOAnchorPos(RectTransform* rect, glm::vec2 anchoredPosition, float duration);
  // One axis; the other keeps whatever it holds at each update.
  static Tween DOAnchorPosX(RectTransform* rect, float x, float duration);
  static Tween DOAnchorPosY(RectTransform* rect, float y, float duration);
  // The element's rect size (sizeDelta), canvas units.
  static Tween DOSizeDelta(RectTransform* rect, glm::vec2 sizeDelta, float duration);
};

}  // namespace engine
