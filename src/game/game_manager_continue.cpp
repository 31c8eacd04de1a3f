// The one continue of a level: when its clock runs out with pieces left, the player may watch a
// rewarded video for ContinueSeconds more instead of losing. Once a level, never in the
// tutorial (its clock never ends it) nor with the timer off (no clock runs out), and only while
// rewarded videos are offered at all. The clock is held while the offer is up (a popup is
// shown) and while the video plays (it covers the screen).
#include "game/game_manager.h"
#include "services/ad_manager.h"
#include "ui/continue_popup.h"
#include "ui/play_panel.h"
#include "ui/ui_manager.h"

namespace {
ContinuePopup* FindContinuePopup() {
  UIManager* ui = UIManager::Instance();
  return ui ? static_cast<ContinuePopup*>(ui->GetPopup<ContinuePopup>()) : nullptr;
}
}  // namespace

bool GameManager::OfferContinue() {
  if (continueOffered_ || isTutorial || !isEnableTimer) return false;
  AdManager* ads = AdManager::Instance();
  ContinuePopup* popup = FindContinuePopup();
  if (!ads || !ads->enableRewarded || !popup) return false;
  continueOffered_ = true;
  HideHint();
  // Through the current instance: the answer may come after this scene is gone.
  popup->onWatch = [] {
    if (GameManager* gm = GameManager::Instance()) gm->WatchForContinue();
  };
  popup->onNo = [] {
    if (GameManager* gm = GameManager::Instance()) gm->LoseOnTime();
  };
  popup->Show();
  return true;
}

void GameManager::WatchForContinue() {
  continueReward_ = true;
  rewardFor = Booster::Count;
  AdManager::Instance()->ShowRewarded([](RewardedStatus status) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->continueReward_ = false;  // the grant, if any, came just before this answer
    if (ContinuePopup* popup = FindContinuePopup()) {
      popup->onNo = nullptr;  // answered already: closing it is no second answer
      popup->Hide();
    }
    if (status != RewardedStatus::UserEarnedReward) gm->LoseOnTime();
  });
}

void GameManager::LoseOnTime() {
  if (gameState != GameState::Playing || remainTime > 0.0f || IsCompleted()) return;
  if (playPanel) playPanel->MoveDownTimeLimit();
  EndGame(EndGameState::Lose);
}
