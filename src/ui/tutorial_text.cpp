/*
 * Fades a caption in and out through the alpha of its CanvasGroup, with fade_ holding the one
 * running fade. Show and Hide both kill that fade first, so the latest call decides whether the
 * object ends up on or off.
 */
#include "ui/tutorial_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

void TutorialText::Awake() {
  if (!text) text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  if (!canvasGroup)
    canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
}

void TutorialText::OnCloned(const engine::CloneMap& map) {
  map.Remap(text);
  map.Remap(canvasGroup);
  // The copy starts with an empty handle, so its Show and Hide act only on fades of its own.
  fade_ = {};
}

void TutorialText::Show(float y, const std::string& message) {
  fade_.Kill();
  gameObject()->SetActive(true);
  if (text) text->SetText(message);
  if (canvasGroup) {
    canvasGroup->alpha = 0.0f;
    fade_ = engine::UITweens::DOFade(canvasGroup.get(), 1.0f, FadeSeconds)
                .SetEase(engine::Ease::InOutSine);
  }
  if (auto* rt = GetComponent<engine::RectTransform>()) rt->anchoredPosition = {0.0f, y};
}

void TutorialText::Hide() {
  fade_.Kill();
  // The object may be gone when the fade ends, so the callback holds a Ref and tests it.
  engine::Ref<engine::GameObject> self(gameObject());
  if (!canvasGroup) {
    gameObject()->SetActive(false);
    return;
  }
  fade_ = engine::UITweens::DOFade(canvasGroup.get(), 0.0f, FadeSeconds)
              .SetEase(engine::Ease::InOutSine)
              .OnComplete([self] {
                if (self) self->SetActive(false);
              });
}
