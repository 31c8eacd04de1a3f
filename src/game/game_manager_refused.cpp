// A level whose file is refused: the run remembers it, the player is told, and the game goes on
// to the next level it can play instead of leaving an empty tray on screen.
#include <string>

#include "engine/core/log.h"
#include "engine/ui/translation.h"
#include "game/game_manager.h"
#include "game/global_data.h"
#include "ui/ui_manager.h"

void GameManager::RefuseLevel(const std::string& file) {
  refusedLevels.insert(levelIndex + 1);
  lastRefusedFile = file;
}

void GameManager::TellLevelRefused() {
  const int32_t level = levelIndex + 1;
  chosenLevel = 0;  // a level --level chose is not chosen again: the next comes from the progress
  // Somewhere to go on to: a level of normal play not refused yet, or (in random mode) any
  // random level that is not.
  const int32_t total = GlobalData::Instance()->GetTotalLevel();
  bool another = false;
  if (isRandomMode) {
    for (int32_t l = 15; l <= total && !another; ++l) another = !refusedLevels.count(l);
  } else {
    another = !refusedLevels.count(GetTargetLevel());
  }
  engine::Log::Error("Level {} cannot be played; {}", level,
                     another ? "going on to the next level" : "back to the start screen");
  std::string text = engine::Format(engine::Tr("LEVEL {level} CANNOT BE PLAYED"),
                                    {{"level", std::to_string(level)}}) +
                     "\n" + engine::Tr("Its file is damaged or missing.") + "\n" +
                     (another ? engine::Tr("Going on to the next level.")
                              : engine::Tr("Back to the start screen."));
  engine::Ref<GameManager> self(this);
  auto goOn = [self, another] {
    if (!self) return;
    if (another)
      self->ReloadCurrentScene();
    else
      self->ReloadAndShowStartPanel();
  };
  if (UIManager* ui = UIManager::Instance())
    ui->ShowNotify(text, goOn);
  else
    goOn();
}
