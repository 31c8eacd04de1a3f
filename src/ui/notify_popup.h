#pragma once
// The general notice ("The video is not available now, please try it later!"). Its button only
// closes it; the close callback runs once the notice has gone, at most once per showing.

#include "engine/core/object.h"
#include "ui/ui_popup.h"
#include "utils/action_utils.h"

namespace engine {
class Text;
}

class NotifyPopup : public engine::ComponentOf<NotifyPopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(NotifyPopup)
  engine::Ref<engine::Text> text;  // the message
  Action onClose;

  bool OnBeforeShow(const PopupParam& param) override;
  void OnAfterHide() override;
};
