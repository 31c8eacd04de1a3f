#include "support/game_fixture.h"

#include "app/scenes.h"
#include "engine/core/random.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "player/user_data.h"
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

void GameFixture::Reboot() {
  Boot();
  AddGameSystems();
}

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

void GameFixture::SetProgress(int highest, bool tutorialDone) {
  if (tutorialDone) UserData::SetTutorialCompleted();
  engine::Prefs::SetInt(UserData::HighestCompletedLevelKey, highest);
}

glm::vec2 GameFixture::ScreenPointOf(const CubeObject* cube) const {
  const glm::vec3 p = gm()->camera3d->WorldToScreenPoint(cube->transform()->position());
  return {p.x, p.y};
}
