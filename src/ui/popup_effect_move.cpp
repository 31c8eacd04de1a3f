/*
 * Slides a popup's panel between its resting place and a point moveDistance above it. Awake has to
 * record the resting place before the first Show or Hide, since both compute their ends from it
 * and not from the current position; repeated or interrupted slides therefore do not drift.
 */
#include "ui/popup_effect_move.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "ui/ui_constants.h"

void PopupEffectMove::Awake() {
  if (moveContent)
    originPosition = moveContent->transform()->localPosition;
  else
    engine::Log::Error("PopupEffectMove on \"{}\" has no content to move", gameObject()->name);
}

void PopupEffectMove::Show(Action onComplete) {
  if (!moveContent) return;
  engine::Transform* t = moveContent->transform();
  // With a resting y of 20 and the default distance of 500, the panel jumps to 520 and slides back
  // to 20.
  t->localPosition = originPosition + glm::vec3(0.0f, moveDistance, 0.0f);
  engine::Tweens::DOLocalMove(t, originPosition, UIConstants::SHOW_DURATION)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([onComplete = std::move(onComplete)] { ActionUtils::Execute(onComplete); });
}

void PopupEffectMove::Hide(Action onComplete) {
  if (!moveContent) return;
  engine::Tweens::DOLocalMove(moveContent->transform(),
                              originPosition + glm::vec3(0.0f, moveDistance, 0.0f),
                              UIConstants::HIDE_DURATION)
      .SetEase(engine::Ease::InBack)
      .OnComplete([onComplete = std::move(onComplete)] { ActionUtils::Execute(onComplete); });
}
