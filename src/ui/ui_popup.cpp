/*
 * Runs a popup's opening and closing around the effects on its object. Show and Hide hand one
 * shared callback to the effects, and the last one to report back triggers the final step.
 */
#include "ui/ui_popup.h"

#include <memory>

#include "engine/core/game_object.h"

void UIPopup::CollectEffects() {
  if (effectsCollected_) return;
  effectsCollected_ = true;
  for (UIPopupEffect* fx : gameObject()->GetComponents<UIPopupEffect>())
    popupEffects.emplace_back(fx);
}

void UIPopup::Show(const PopupParam& param) {
  if (!OnBeforeShow(param)) return;
  // Set only after OnBeforeShow has agreed, so a refused showing leaves a closing popup marked as
  // closing.
  isClosing = false;
  gameObject()->SetActive(true);  // the effects wake here on the first showing
  CollectEffects();
  if (popupEffects.empty()) {
    OnAfterShow(param);
    return;
  }
  auto counter = std::make_shared<int>(0);
  const int needed = static_cast<int>(popupEffects.size());
  engine::Ref<UIPopup> self(this);
  Action onEffectDone = [self, counter, needed, param] {
    // With two effects the first report makes the counter 1 and stops here; the second makes it 2
    // and finishes the showing.
    if (++*counter >= needed && self) self->OnAfterShow(param);
  };
  for (auto& fx : popupEffects)
    if (fx) fx->Show(onEffectDone);
}

void UIPopup::Hide() {
  OnBeforeHide();
  isClosing = true;
  if (popupEffects.empty()) {
    gameObject()->SetActive(false);
    OnAfterHide();
    return;
  }
  auto counter = std::make_shared<int>(0);
  const int needed = static_cast<int>(popupEffects.size());
  engine::Ref<UIPopup> self(this);
  Action onEffectDone = [self, counter, needed] {
    if (++*counter < needed || !self) return;
    // Switched off before OnAfterHide, so an override already finds the popup inactive.
    self->gameObject()->SetActive(false);
    self->OnAfterHide();
  };
  for (auto& fx : popupEffects)
    if (fx) fx->Hide(onEffectDone);
}
