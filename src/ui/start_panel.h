#pragma once
// The start screen: the level line, the total score, the play and random buttons.

#include <string>

#include "engine/core/component.h"

class StartPanel : public engine::ComponentOf<StartPanel> {
 public:
  ENGINE_COMPONENT_NAME(StartPanel)
  std::string levelInfoText;  // what the level line shows

  void Show(const std::string& levelInfoText);
  void Hide();
  void OnClickStartGame();
  void OnClickRandom();
};
