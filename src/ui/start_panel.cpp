#include "ui/start_panel.h"

#include "engine/core/game_object.h"
#include "game/game_manager.h"

void StartPanel::Show(const std::string& text) {
  gameObject()->SetActive(true);
  levelInfoText = text;
}

void StartPanel::Hide() { gameObject()->SetActive(false); }

void StartPanel::OnClickStartGame() {
  Hide();
  GameManager::Instance()->InitGame(false);
}

void StartPanel::OnClickRandom() {
  Hide();
  GameManager::Instance()->InitGame(true);
}
