/*
 * Each shortcut here builds a getter/setter tween that reads and writes one field of a UI
 * component directly. A null component is logged and answered with an empty Tween, so no lambda
 * ever captures a null pointer. Otherwise the component is also set as the tween's target before
 * the handle goes back to the caller.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
bool Missing(const void* p, const char* what) {
  if (p) return false;
  Log::Error("UITweens::{} was given no target", what);
  return true;
}
}  // namespace

Tween UITweens::DOFade(CanvasGroup* g, float alpha, float duration) {
  if (Missing(g, "DOFade")) return {};
  // The lambdas hold a bare pointer and do not keep the group alive. SetTarget ties the tween to
  // it; without that, an update after the group's destruction would write through a dangling
  // pointer.
  return Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha,
                           duration)
      .SetTarget(g);
}

Tween UITweens::DOFade(Graphic* g, float alpha, float duration) {
  if (Missing(g, "DOFade")) return {};
  return Tweens::To<float>([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha,
                           duration)
      .SetTarget(g);
}

Tween UITweens::DOColor(Graphic* g, glm::vec4 color, float duration) {
  if (Missing(g, "DOColor")) return {};
  // All four channels are written, so a DOFade running on the same graphic competes with this
  // tween for the alpha.
  return Tweens::To<glm::vec4>([g] { return g->color; }, [g](glm::vec4 c) { g->color = c; }, color,
                               duration)
      .SetTarget(g);
}

Tween UITweens::DOAnchorPos(RectTransform* r, glm::vec2 p, float duration) {
  if (Missing(r, "DOAnchorPos")) return {};
  // Both axes are written at each update. To move them with different easing or delays, pair the X
  // and Y versions instead.
  return Tweens::To<glm::vec2>([r] { return r->anchoredPosition; },
                               [r](glm::vec2 v) { r->anchoredPosition = v; }, p, duration)
      .SetTarget(r);
}

Tween UITweens::DOAnchorPosX(RectTransform* r, float x, float duration) {
  if (Missing(r, "DOAnchorPosX")) return {};
  return Tweens::To<float>([r] { return r->anchoredPosition.x; },
                           [r](float v) { r->anchoredPosition.x = v; }, x, duration)
      .SetTarget(r);
}

Tween UITweens::DOAnchorPosY(RectTransform* r, float y, float duration) {
  if (Missing(r, "DOAnchorPosY")) return {};
  return Tweens::To<float>([r] { return r->anchoredPosition.y; },
                           [r](float v) { r->anchoredPosition.y = v; }, y, duration)
      .SetTarget(r);
}

Tween UITweens::DOSizeDelta(RectTransform* r, glm::vec2 s, float duration) {
  if (Missing(r, "DOSizeDelta")) return {};
  return Tweens::To<glm::vec2>([r] { return r->sizeDelta; }, [r](glm::vec2 v) { r->sizeDelta = v; },
                               s, duration)
      .SetTarget(r);
}

}  // namespace engine
