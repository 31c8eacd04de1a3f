#include "ui/end_panel.h"

#include "engine/core/game_object.h"
#include "game/game_manager.h"

void EndPanel::Show(bool isWin, const std::string&) {
  gameObject()->SetActive(true);
  shownWin = isWin;
}

void EndPanel::Hide() { gameObject()->SetActive(false); }

void EndPanel::OnClickNext() { GameManager::Instance()->ReloadCurrentScene(); }

void EndPanel::OnClickHome() { GameManager::Instance()->ReloadAndShowStartPanel(); }
