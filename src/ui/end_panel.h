#pragma once
// The end screen: title, level, counting scores, rating, next/replay and home.

#include <string>

#include "engine/core/component.h"

class EndPanel : public engine::ComponentOf<EndPanel> {
 public:
  ENGINE_COMPONENT_NAME(EndPanel)
  bool shownWin = false;

  void Show(bool isWin, const std::string& scoreRating);
  void Hide();
  void OnClickNext();
  void OnClickHome();
};
