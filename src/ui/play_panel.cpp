#include "ui/play_panel.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "game/game_manager.h"
#include "player/setting_utils.h"

void PlayPanel::Show() { gameObject()->SetActive(true); }

void PlayPanel::Hide() { gameObject()->SetActive(false); }

void PlayPanel::UpdateTime(float second) {
  int minutes = static_cast<int>(std::floor(second / 60.0f));
  int seconds = static_cast<int>(std::nearbyint(std::fmod(second, 60.0f)));  // halves to even
  if (seconds >= 60) {  // 59.7 s reads 01:00, never 00:60
    seconds -= 60;
    ++minutes;
  }
  timeText = fmt::format("TIME: {:02}:{:02}", minutes, seconds);
}

void PlayPanel::UpdateTimerStatus() {
  GameManager* gm = GameManager::Instance();
  timerVisible = SettingUtils::IsTimer() && !(gm && gm->IsTutorial());
}

void PlayPanel::MoveDownTimeLimit() {}
