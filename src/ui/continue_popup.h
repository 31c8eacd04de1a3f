#pragma once
// The offer when a level's clock runs out with pieces left: a rewarded video for more time, or
// the end of the level. It only reports the player's choice; the level controller shows the
// video and decides what follows. Whatever closes it without a choice (the close button, the
// back key) counts as a no, so the level never waits on a popup that is gone.

#include "ui/ui_popup.h"
#include "utils/action_utils.h"

class ContinuePopup : public engine::ComponentOf<ContinuePopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(ContinuePopup)

  // Set before each Show; each runs at most once, and only one of them per offer.
  Action onWatch;
  Action onNo;

  void OnClickWatch();
  void OnClickNo();
  void OnBeforeHide() override;
};
