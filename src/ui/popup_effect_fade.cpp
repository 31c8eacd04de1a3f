/*
 * Runs a popup's opening and closing fades as tweens on the alpha of its CanvasGroup. Show and
 * Hide both look the group up through GroupOf and hand it to FadeTo, which calls the completion
 * action when the tween ends.
 */
#include "ui/popup_effect_fade.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "ui/ui_constants.h"

namespace {
// Looked up on every call and not cached. On null the callers return without running onComplete,
// so whoever waits for it is not told.
engine::CanvasGroup* GroupOf(const PopupEffectFade* fx) {
  auto* g = fx->GetComponent<engine::CanvasGroup>();
  if (!g)
    engine::Log::Error("PopupEffectFade on \"{}\" has no CanvasGroup to fade",
                       fx->gameObject()->name);
  return g;
}

void FadeTo(engine::CanvasGroup* g, float alpha, float seconds, engine::Ease ease,
            Action onComplete) {
  engine::Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha,
                            seconds)
      .SetEase(ease)
      .SetTarget(g)
      .OnComplete([onComplete = std::move(onComplete)] { ActionUtils::Execute(onComplete); });
}
}  // namespace

void PopupEffectFade::Show(Action onComplete) {
  engine::CanvasGroup* g = GroupOf(this);
  if (!g) return;
  // Show restarts from 0, whereas Hide fades from whatever alpha the group has at that moment.
  g->alpha = 0.0f;
  FadeTo(g, 1.0f, UIConstants::SHOW_DURATION, engine::Ease::OutQuad, std::move(onComplete));
}

void PopupEffectFade::Hide(Action onComplete) {
  engine::CanvasGroup* g = GroupOf(this);
  if (!g) return;
  FadeTo(g, 0.0f, UIConstants::HIDE_DURATION, engine::Ease::InQuad, std::move(onComplete));
}
