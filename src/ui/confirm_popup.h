#pragma once
// The general yes/no question ("Replay the current level?"). Each answer closes the popup and
// then runs its callback at most once per showing; the other answer's callback stays until the
// next showing replaces both.

#include "engine/core/object.h"
#include "ui/ui_popup.h"
#include "utils/action_utils.h"

namespace engine {
class Text;
}

class ConfirmPopup : public engine::ComponentOf<ConfirmPopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(ConfirmPopup)
  engine::Ref<engine::Text> text;  // the question
  Action onYes;
  Action onNo;

  bool OnBeforeShow(const PopupParam& param) override;
  void OnClickYes();
  void OnClickNo();
};
