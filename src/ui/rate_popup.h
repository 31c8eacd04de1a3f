#pragma once
// Asks the player to rate the game. The rate button closes the popup and then sends the player
// to the store page (which also marks the game as rated); any other button only closes it.

#include "ui/ui_popup.h"

class RatePopup : public engine::ComponentOf<RatePopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(RatePopup)
  bool OnBeforeShow(const PopupParam&) override { return true; }
  void OnClickRate();
};
