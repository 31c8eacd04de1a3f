#pragma once
// The base of every popup: hidden until shown, opened with the effects on its own object
// running side by side, closed with their reverse before it is hidden again.
//
//   Show(param): OnBeforeShow (may refuse: then nothing else happens), activate, start every
//                effect's Show; once all have reported back, OnAfterShow(param).
//   Hide():      OnBeforeHide, start every effect's Hide; once all have reported back,
//                deactivate, then OnAfterHide.
// Each call counts its own effects' completions, so overlapping calls never reset one another;
// nothing is cancelled and no call is refused in any state. A popup without effects opens and
// closes at once. Popups live below the persistent UIManager, so one that is closing while the
// game scene reloads finishes over the new scene.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/popup_params.h"
#include "ui/ui_popup_effect.h"

namespace engine {
class CanvasGroup;
}

class UIPopup : public engine::ComponentOf<UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(UIPopup)

  // The effects on this popup's own object, in component order; gathered on its first Show.
  std::vector<engine::Ref<UIPopupEffect>> popupEffects;
  // A second group on the popup's object, beside the one its fade animates: the popup manager
  // fades it out while another popup stands over this one, so one dim and one title show.
  engine::Ref<engine::CanvasGroup> coverGroup;
  bool isClosing = false;  // Hide was called and no Show since

  void Show(const PopupParam& param = nullptr);
  void Hide();

  // False refuses the showing (a missing or mistyped parameter); the popup then stays as it was.
  virtual bool OnBeforeShow(const PopupParam& param) {
    (void)param;
    return true;
  }
  virtual void OnAfterShow(const PopupParam& param) { (void)param; }
  virtual void OnBeforeHide() {}
  virtual void OnAfterHide() {}

 private:
  void CollectEffects();
  bool effectsCollected_ = false;
};
