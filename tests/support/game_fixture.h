#pragma once
// Boots the whole game headless (boot scene → "Game") with the engine's real systems, a fresh
// save store and a seeded random generator, for scene tests of the level flow and play.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game/game_probe.h"
#include "support/engine_fixture.h"

class GameFixture : public EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh engine with the game's systems (between cases of one test).
  void Reboot();
  void AddGameSystems();
  // Loads the boot scene and runs until the game scene's level controller exists.
  void BootGame();
  // The level controller, for its operations; its state is read (and a case's start set)
  // through probe().
  GameManager* gm() const { return GameManager::Instance(); }
  GameProbe probe() const { return GameProbe(gm()); }
  // Runs frames until `pred` holds or `maxSeconds` of game time have passed; true if it held.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 30.0);
  // Runs until play has started (the drop is over and the camera is back).
  bool RunUntilPlaying(double maxSeconds = 30.0);
  // Marks the tutorial done and the given level as the highest completed one.
  void SetProgress(int highestCompletedLevel, bool tutorialDone = true);
  // The screen point (pixels, origin bottom-left) where the camera sees a piece's centre.
  glm::vec2 ScreenPointOf(const CubeObject* cube) const;
  // Unselected pieces a tap can reach (as the bot finds them), by picture.
  std::map<int, std::vector<CubeObject*>> ReachablePieces();
  // Taps a piece where the camera sees it; false if no tap can reach it.
  bool TapPiece(CubeObject* c);
  // Two reachable pieces of one picture and one of another.
  bool PickPairAndOther(CubeObject*& a, CubeObject*& b, CubeObject*& other);
  // Boots the game (progress past the tutorial) and calls `check` on each screen as it has
  // settled: "start", "play" (level 3), "settings" (the popup over play), "end" (a loss).
  void WalkTheScreens(const std::function<void(const std::string&)>& check);
};
