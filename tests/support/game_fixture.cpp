/*
 * Drives the real game frame by frame for scene tests. SetUp opens the save store and seeds both
 * random generators before the systems are added, and BootGame then steps until the game scene and
 * its level controller exist, which the piece helpers need because they dereference gm(). Those
 * helpers ask the autoplay bot for a visible point on a piece and tap there. Open-ended waits go
 * through RunUntil, so their limits count game time and not wall time.
 */
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include "drivers/autoplay_bot.h"
#include "engine/core/random.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "player/user_data.h"
#include "scenes/scenes.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"
#include "utils/random_utils.h"

void GameFixture::SetUp() {
  EngineFixture::SetUp();
  engine::Prefs::Open(dataDir() + "/prefs.sqlite3");
  engine::Random::Seed(1234);
  RandomUtils::Seed(1234);
  GameManager::ResetRunFlags();
  AddGameSystems();
}

void GameFixture::AddGameSystems() {
  engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
  engine().AddSystem(std::make_unique<engine::UISystem>(engine()));
  engine().AddSystem(std::make_unique<engine::TweenSystem>());
}

// Leaves the save store open and does not seed the random generators again, so progress set by an
// earlier case is still there unless the case overwrites it.
void GameFixture::Reboot() {
  Boot();
  AddGameSystems();
}

// The engine goes first, while the store is still open, so that nothing it tears down finds the
// store closed.
void GameFixture::TearDown() {
  EngineFixture::TearDown();
  engine::Prefs::Close();
  GameManager::ResetRunFlags();
}

void GameFixture::BootGame() {
  RegisterGameScenes(engine());
  engine().LoadSceneNow(BootSceneName);
  RunUntil([this] { return gm() != nullptr && engine().activeSceneName() == "Game"; }, 2.0);
  Step();  // the scene's Starts
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the last. A limit of 2.0 gives about 120 frames.
bool GameFixture::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
  const double dt = 1.0 / 60.0;
  for (double t = 0; t < maxSeconds; t += dt) {
    if (pred()) return true;
    Step();
  }
  return pred();
}

bool GameFixture::RunUntilPlaying(double maxSeconds) {
  return RunUntil([this] { return gm() && gm()->IsGamePlaying(); }, maxSeconds);
}

// Passing false for tutorialDone only skips the mark; it does not clear one that is already
// stored.
void GameFixture::SetProgress(int highest, bool tutorialDone) {
  if (tutorialDone) UserData::SetTutorialCompleted();
  engine::Prefs::SetInt(UserData::HighestCompletedLevelKey, highest);
}

glm::vec2 GameFixture::ScreenPointOf(const CubeObject* cube) const {
  const glm::vec3 p = probe().scene().camera3d->WorldToScreenPoint(cube->transform()->position());
  return {p.x, p.y};
}

// A picture gets an entry only when a piece is added, so no list is empty and PickPairAndOther may
// read list[0] unchecked. The pointers are borrowed from the probe's pieces.
std::map<int, std::vector<CubeObject*>> GameFixture::ReachablePieces() {
  std::map<int, std::vector<CubeObject*>> out;
  for (auto& c : probe().allCubes()) {
    glm::vec2 p;
    if (c && !c->IsSelecting() && AutoplayBot::VisiblePoint(*gm(), *c, p))
      out[c->GetImageIndex()].push_back(c.get());
  }
  return out;
}

bool GameFixture::TapPiece(CubeObject* c) {
  glm::vec2 p;
  if (!AutoplayBot::VisiblePoint(*gm(), *c, p)) return false;
  Tap(p.x, p.y);
  return true;
}

bool GameFixture::PickPairAndOther(CubeObject*& a, CubeObject*& b, CubeObject*& other) {
  auto v = ReachablePieces();
  a = b = other = nullptr;
  // The pair comes from the lowest picture index with two pieces, and the other piece from the
  // highest index that differs. With one piece of 2, two of 5 and one of 7, the pair is 5 and the
  // other is 7.
  for (auto& [img, list] : v)
    if (list.size() >= 2 && !a) {
      a = list[0];
      b = list[1];
    }
  for (auto& [img, list] : v)
    if (a && img != a->GetImageIndex()) other = list[0];
  return a && b && other;
}

void GameFixture::WalkTheScreens(const std::function<void(const std::string&)>& check) {
  SetProgress(2);
  BootGame();
  auto shown = [](const char* handler) {
    return engine::UISystem::current()->FindButton(handler, false).button != nullptr;
  };
  // A failed ASSERT returns from this function only: the remaining screens are not checked, and
  // the caller carries on.
  ASSERT_TRUE(RunUntil([&] { return shown("StartPanel.OnClickStartGame"); }));
  StepSeconds(0.5);
  check("start");
  ASSERT_TRUE(engine::UISystem::current()->ClickButton("StartPanel.OnClickStartGame"));
  ASSERT_TRUE(RunUntilPlaying());
  StepSeconds(1.0);
  check("play");
  UIManager::Instance()->ShowPopup<SettingPopup>();
  StepSeconds(1.0);
  check("settings");
  UIManager::Instance()->HidePopup<SettingPopup>();
  StepSeconds(1.0);
  gm()->EndGame(EndGameState::Lose);
  ASSERT_TRUE(RunUntil([&] { return shown("EndPanel.OnClickNext"); }, 10.0));
  StepSeconds(1.0);
  check("end");
}
