// End of a level: freeze, score, progress, the game-end event, feedback, then the end screen.
#include "audio/audio_manager.h"
#include "audio/vibration_utils.h"
#include "engine/ui/translation.h"
#include "game/game_manager.h"
#include "player/user_data.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "ui/blink_message.h"
#include "ui/end_panel.h"
#include "ui/play_panel.h"
#include "utils/coroutine_utils.h"

void GameManager::EndGame(EndGameState state) {
  if (gameState == GameState::EndGame) return;
  gameState = GameState::EndGame;
  SavePlayedTime();
  HideHint();
  if (groundBox) groundBox->SetActive(false);
  const bool isWin = state == EndGameState::Win;
  if (isTutorial) UserData::SetTutorialCompleted();
  if (isWin) score = static_cast<int32_t>(allCubes.size()) * 10;
  if (daily) {
    EndDaily(isWin);  // its own game_end; the campaign's progress stays as it was
  } else if (!isRandomMode) {
    Analytics::GameEnd(levelIndex + 1, score, isWin ? "win" : "lose", gameDuration,
                       gameDuration / static_cast<float>(levelData.comboCount), false);
  }
  if (isWin) {
    const std::string rating = engine::N_("GOOD");
    UserData::UpdateHighScoreIfNeed(score);
    UserData::IncreaseTotalScore(score);
    if (!isRandomMode && !daily) UserData::UpdateHighestCompletedLevelIfNeed(levelIndex + 1);
    if (!daily)
      UserData::UpdateLevelResultIfNeed(levelIndex + 1, GetStars(true),
                                        isEnableTimer && !isTutorial ? remainTime : -1.0f);
    endActions_.push_back(CoroutineUtils::Delay(this, 1.0f, [this, rating] {
      VibrationUtils::Peek();
      if (blinkMessage) blinkMessage->Show(engine::Tr("COMPLETED"));
      AudioManager::Instance()->PlaySound("new_high_score", 0.8f);
      endActions_.push_back(
          CoroutineUtils::Delay(this, 1.5f, [this, rating] { ShowEndGame(true, rating); }));
    }));
  } else {
    // A first try that ends in a loss shows no interstitial before the player tries again.
    const int32_t level = levelIndex + 1;
    const bool firstTry = UserData::GetLevelStars(level) == 0 && !lostLevels.contains(level);
    lostLevels.insert(level);
    if (firstTry)
      if (AdManager* ads = AdManager::Instance()) ads->HoldInterstitialAfterLoss(true);
    AudioManager::Instance()->PlaySound("lose", 0.8f);
    endActions_.push_back(CoroutineUtils::Delay(this, 2.2f, [this] { ShowEndGame(false, ""); }));
  }
}

void GameManager::ShowEndGame(bool isWin, const std::string& scoreRating) {
  // Makes the next random pick repeat the lost level. It is stored counting from 1, as 0 means no
  // replay.
  if (isRandomMode && !isWin) replayRandomLevel = levelIndex + 1;
  if (playPanel) playPanel->Hide();
  endActions_.push_back(CoroutineUtils::Delay(this, 0.5f, [this, isWin, scoreRating] {
    // The "COMPLETED" blink may still run; it must not stand over the end screen's scores.
    if (blinkMessage) blinkMessage->Clear();
    if (endPanel) endPanel->Show(isWin, scoreRating);
  }));
}
