#pragma once
// The one window onto a level controller's state for those who watch the game from outside:
// the autoplay bot and the --events report (which read it to decide what to tap and what to
// print) and the tests (which also set the few values a case starts from, like the clock). The
// game itself never uses it: the screens read a LevelView, and the level's operations
// (OnTouchCube, EndGame, UseHint, AddTime, ...) stay on GameManager.
//
// A probe is a handle: cheap to copy, valid while its GameManager lives, null when made from
// none. Depends on GameManager only.

#include <cstdint>
#include <vector>

#include "game/game_manager.h"

class GameProbe {
 public:
  explicit GameProbe(GameManager* gm) : gm_(gm) {}
  // The game scene's level controller, or a null probe.
  static GameProbe Current() { return GameProbe(GameManager::Instance()); }

  explicit operator bool() const { return gm_ != nullptr; }
  GameManager* game() const { return gm_; }

  // ---- reads: the level's state under the names the game gives it
  const std::vector<engine::Ref<CubeObject>>& allCubes() const { return gm_->allCubes; }
  const std::vector<engine::Ref<CubeObject>>& currentComboCubes() const {
    return gm_->currentComboCubes;
  }
  const engine::Ref<CubeObject>& targetCube() const { return gm_->targetCube; }
  const engine::Ref<CubeObject>& hintCube() const { return gm_->hintCube; }
  int32_t hintsLeft() const { return gm_->hintsLeft; }
  bool hintVideoPending() const { return gm_->rewardFor == Booster::Hint; }
  float remainTime() const { return gm_->remainTime; }
  float levelSeconds() const { return gm_->levelSeconds; }
  float gameDuration() const { return gm_->gameDuration; }
  int32_t score() const { return gm_->score; }
  GameState gameState() const { return gm_->gameState; }
  const LevelData& levelData() const { return gm_->levelData; }
  int32_t levelIndex() const { return gm_->levelIndex; }
  bool isTutorial() const { return gm_->isTutorial; }
  bool isFirstObjectTouched() const { return gm_->isFirstObjectTouched; }
  bool isEnableTimer() const { return gm_->isEnableTimer; }
  float originalCameraY() const { return gm_->originalCameraY; }
  bool sceneStarted() const { return gm_->sceneStarted; }
  int32_t tapCount() const { return gm_->tapCount; }
  int32_t tapsHandled() const { return gm_->tapsHandled; }
  const TapState& tapState() const { return gm_->tapState; }
  // The scene references the builder set.
  const GameSceneRefs& scene() const { return *gm_; }

  // ---- writes: where a test starts a case from
  void SetRemainTime(float seconds) const { gm_->remainTime = seconds; }
  void SetLevelSeconds(float seconds) const { gm_->levelSeconds = seconds; }
  void SetTimerEnabled(bool on) const { gm_->isEnableTimer = on; }
  void SetFirstObjectTouched(bool touched) const { gm_->isFirstObjectTouched = touched; }
  void SetTutorial(bool tutorial) const { gm_->isTutorial = tutorial; }
  void SetLevelIndex(int32_t index) const { gm_->levelIndex = index; }
  void SetScore(int32_t score) const { gm_->score = score; }
  void SetHintsLeft(int32_t left) const { gm_->hintsLeft = left; }

 private:
  GameManager* gm_;
};
