#pragma once
// Fades the popup in and out through the CanvasGroup on its own object, which carries the
// popup's children along. Without a CanvasGroup it never completes (and says so once).

#include "ui/ui_popup_effect.h"

class PopupEffectFade : public engine::ComponentOf<PopupEffectFade, UIPopupEffect> {
 public:
  ENGINE_COMPONENT_NAME(PopupEffectFade)
  void Show(Action onComplete) override;
  void Hide(Action onComplete) override;
};
