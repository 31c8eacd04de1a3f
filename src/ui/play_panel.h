#pragma once
// The play screen: level, total score, the clock, and the buttons for the camera and popups.

#include <string>

#include "engine/core/component.h"

class PlayPanel : public engine::ComponentOf<PlayPanel> {
 public:
  ENGINE_COMPONENT_NAME(PlayPanel)
  std::string timeText;
  bool timerVisible = true;

  void Show();
  void Hide();
  void UpdateTime(float second);
  void UpdateTimerStatus();
  void MoveDownTimeLimit();
};
