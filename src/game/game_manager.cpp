// Level flow: scene start, level choice and set-up, the drop, start of play, the clocks.
#include "game/game_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/tween/tweens.h"
#include "engine/ui/translation.h"
#include "game/global_data.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "services/ad_manager.h"
#include "ui/end_panel.h"
#include "ui/interstitial_loading_panel.h"
#include "ui/play_panel.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"
#include "utils/coroutine_utils.h"
#include "utils/random_utils.h"

using engine::Tweens;

// The tutorial, a level set in startLevel and a daily begin at once. Otherwise showStartPanel
// decides between the start screen and going straight on in the mode the last scene left in
// isRandomMode.
void GameManager::Start() {
  engine::Haptics::Init();
  if (groundBox) groundBox->SetActive(false);
  // A startLevel of 1 still allows the tutorial, which is played on level 1. If that level was
  // refused, the tutorial is dropped, since it has no other level to use.
  isTutorial =
      !daily && !UserData::IsTutorialCompleted() && startLevel <= 1 && !refusedLevels.count(1);
  if (!backgroundColors.empty()) {
    bgColor = backgroundColors[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(backgroundColors.size())))];
    if (background) background->color = bgColor;
  } else {
    engine::Log::Error("The game scene has no background colours to choose from");
  }
  if (cubeMaterial) cubeMaterial->color = cubeColor;
  // The ad service outlives this scene: reach the level through the current instance.
  if (AdManager* ads = AdManager::Instance())
    ads->OnRewardGranted([](float seconds) {
      if (GameManager* gm = GameManager::Instance()) gm->GrantReward(seconds);
    });

  if (isTutorial || startLevel > 0 || daily) {
    if (startPanel) startPanel->Hide();
    InitGame(false);
  } else if (showStartPanel) {
    const std::string levelInfo = engine::Format(
        IsMaxLevel() ? engine::Tr("LEVEL {level} (MAX)") : engine::Tr("LEVEL {level}"),
        {{"level", std::to_string(GetTargetLevel())}});
    if (startPanel) {
      startPanel->Show(levelInfo);
      startPanel->ShowStars(GlobalData::Instance()->GetTotalLevel());
      startPanel->ShowEndless(UserData::GetHighestCompletedLevel() >= GlobalData::FirstRandomLevel);
    }
  } else {
    if (startPanel) startPanel->Hide();
    InitGame(isRandomMode);
  }
  if (playPanel) playPanel->Hide();
  if (endPanel) endPanel->Hide();
  sceneStarted = true;
}

int32_t GameManager::GetTargetLevel() const {
  if (chosenLevel > 0) return chosenLevel;  // the screens name the level --level chose
  // In 64 bits and at least level 1: a stored 2^31-1 (or a negative level) is someone else's
  // number, and "+ 1" must neither wrap nor name a level that does not exist.
  const int64_t last = std::max(GlobalData::Instance()->GetTotalLevel(), 1);
  // With 50 levels and 7 completed, next is 8, or 9 if 8 was refused. A stored 2147483647 becomes
  // 2147483648 in 64 bits and is clamped to 50. The walk stops at the last level even if that one
  // was refused.
  int64_t next = std::clamp<int64_t>(int64_t{UserData::GetHighestCompletedLevel()} + 1, 1, last);
  while (next < last && refusedLevels.count(static_cast<int32_t>(next))) ++next;  // passed over
  return static_cast<int32_t>(next);
}

bool GameManager::IsMaxLevel() const {
  return UserData::GetHighestCompletedLevel() >= GlobalData::Instance()->GetTotalLevel();
}

void GameManager::InitGame(bool randomMode) {
  showStartPanel = false;
  // Set before InitLevelData, which reads it to pick the level. Once every level is completed,
  // play turns random even when the caller asked for the campaign; a daily never does.
  isRandomMode = !daily && (randomMode || IsMaxLevel());
  InitLevelData();
  if (!levelLoaded) return TellLevelRefused();  // the fault is in the log
  if (groundBox) groundBox->SetActive(true);
  engine::Transform* cam = camera3d->transform();
  // Taken before the camera is lowered, because the zoom limits and the final rise both start from
  // it. At a height of 20 the limits are 15 and 25, and the camera begins at 16.
  originalCameraY = cam->localPosition.y;
  minCameraY = originalCameraY - ZoomRange;
  maxCameraY = originalCameraY + ZoomRange;
  // The camera rises to its place as play starts; with reduced motion it waits there instead.
  if (!SettingUtils::IsReducedMotion()) cam->localPosition.y = originalCameraY - 4.0f;
  TurnForScreen();
  StartTask(CreateObjects());
}

void GameManager::InitLevelData() {
  if (isRandomMode) {
    // Level numbers count from 1 and levelIndex from 0, hence the "- 1" here and the "+ 1" in the
    // refused lookup and the file name.
    levelIndex = GlobalData::Instance()->GetRandomLevel() - 1;
    // Levels refused this run are passed over (once round the order at most).
    for (int32_t tries = GlobalData::Instance()->GetTotalLevel();
         tries > 0 && refusedLevels.count(levelIndex + 1); --tries)
      levelIndex = GlobalData::Instance()->GetRandomLevel() - 1;
    if (replayRandomLevel > 0) levelIndex = replayRandomLevel - 1;
  } else {
    levelIndex = GetTargetLevel() - 1;
  }
  if (isTutorial) levelIndex = 0;
  // The later choices override the earlier ones, and a daily overrides them all. It also clears
  // startLevel, so that a later scene does not jump to that level.
  if (daily) {
    startLevel = 0;
    levelIndex = DailyLevelFor(*daily) - 1;
  } else if (startLevel > 0) {  // --level: once, for the first scene of the run
    // With 50 levels, a startLevel of 80 gives index 49. chosenLevel then keeps 50 for
    // GetTargetLevel, while startLevel is cleared so that the next scene load follows the normal
    // flow.
    levelIndex = std::min(startLevel, std::max(GlobalData::Instance()->GetTotalLevel(), 1)) - 1;
    chosenLevel = levelIndex + 1;
    startLevel = 0;
  }

  // Cleared first, so every early return below leaves it false, which is what InitGame tests
  // before it touches the scene.
  levelLoaded = false;
  const std::string name = fmt::format("Levels/{}", levelIndex + 1);
  auto text = engine::Resources::LoadText(name);
  if (!text) return RefuseLevel(name);  // the loader has logged why
  std::string error;
  auto data = LevelData::FromJson(*text, &error);
  if (!data) {
    engine::Log::Error("Level {} ({}) is malformed: {}; the level is refused", name,
                       engine::Resources::ResolvePath(name), error);
    return RefuseLevel(engine::Resources::ResolvePath(name));
  }
  // A level without matches would never end, one without pictures has nothing to show, and one
  // with millions of pieces would exhaust the memory.
  if (const std::string problem = data->RangeProblem(); !problem.empty()) {
    engine::Log::Error("Level {} ({}) is out of range: {}; the level is refused", name,
                       engine::Resources::ResolvePath(name), problem);
    return RefuseLevel(engine::Resources::ResolvePath(name));
  }
  levelData = *data;
  levelLoaded = true;
  replayRandomLevel = 0;
}

engine::Task GameManager::CreateObjects() {
  // 20 combos give 160 seconds, or 220 on level 2. levelSeconds keeps this full amount as the
  // measure for the stars while remainTime runs down.
  remainTime = static_cast<float>(levelData.comboCount) * SecondsPerCombo;
  if (levelIndex == 1) remainTime += FirstLevelBonusSeconds;
  levelSeconds = remainTime;

  if (daily) {  // the day's pile on every device: its order, theme and orientations
    // Both generators are seeded before the shuffle and the first random rotation, or the pile
    // would differ between devices. The background colour was drawn earlier, in Start, so the day
    // does not fix it.
    const uint64_t seed = DailyLevel::Seed(*daily);
    RandomUtils::Seed(static_cast<uint32_t>(seed));
    engine::Random::Seed(seed);
  }
  std::vector<int32_t> images;
  images.reserve(static_cast<size_t>(levelData.comboCount) * 3);
  // Each combo adds three copies of one picture, so every picture's count is a multiple of three.
  // Five combos with three pictures give 6, 6 and 3 pieces. imageCount must not be zero here.
  for (int32_t i = 0; i < levelData.comboCount; ++i)
    for (int k = 0; k < 3; ++k) images.push_back(i % levelData.imageCount);
  RandomUtils::Shuffle(images);

  // The drop is spread over about two seconds, with at most 0.1 seconds between pieces: 60 pieces
  // wait 0.033 seconds each, while 15 would get 0.133 and are held to 0.1.
  const float duration = std::min(2.0f / static_cast<float>(images.size()), 0.1f);
  if (circleRotate) circleRotate->SetEnabled(true);
  if (spawnPoint) Tweens::DOLocalMoveY(spawnPoint->transform(), 2.0f, 2.0f);

  if (isTutorial) {
    tutorialSpawnPoints = {{-2, 2, 4}, {0, 2, 4},   {2, 2, 4},  {-3, 2, 0}, {0, 2, 0},
                           {3, 2, 0},  {-2, 2, -4}, {0, 2, -4}, {2, 2, -4}};
  }
  // A daily draws its theme whatever the player's progress, so the seeded sequence is used alike
  // for everyone. This comes before the tile materials are fetched below.
  if (daily || UserData::GetHighestCompletedLevel() >= 2) GlobalData::Instance()->RandomTheme();
  const ObjectType objectType =
      levelData.objectType == "Square" ? ObjectType::Square : ObjectType::CommonObject;
  cube3d_ = objectType == ObjectType::CommonObject;
  // Only this level's pictures are decoded, a few a frame ahead of their first draw.
  if (objectType == ObjectType::Square)
    for (int32_t i = 0; i < std::min(levelData.imageCount, levelData.comboCount); ++i)
      if (auto material = GlobalData::Instance()->GetTileMaterial(i))
        engine::Texture::Prefetch(material->texture);

  allCubes.reserve(images.size());
  for (int32_t imageIndex : images) {
    // Read again for each piece, since the spawn point moves while the pile drops. The tutorial
    // takes its fixed points first and falls back to this position when they run out.
    glm::vec3 position =
        spawnPoint ? spawnPoint->transform()->position() : glm::vec3(0.0f, 10.0f, 0.0f);
    if (isTutorial && !tutorialSpawnPoints.empty()) {
      position = tutorialSpawnPoints.front();
      tutorialSpawnPoints.pop_front();
    }
    if (CubeObject* cube = CreateCubeObject(imageIndex, position, objectType))
      allCubes.emplace_back(cube);
    co_await engine::Wait(duration);
  }
  if (circleRotate) circleRotate->SetEnabled(false);
  co_await engine::Wait(0.5f);
  // Play begins from this tween's completion. With reduced motion the camera is already at its
  // height, but the tween is still needed to start the level.
  Tweens::DOLocalMoveY(camera3d->transform(), originalCameraY, 1.0f).OnComplete([this] {
    StartGame();
  });
}

CubeObject* GameManager::CreateCubeObject(int32_t imageIndex, glm::vec3 point,
                                          ObjectType objectType) {
  GlobalData* data = GlobalData::Instance();
  CubeObject* templ = objectType == ObjectType::CommonObject
                          ? data->GetCommonObjectPrefab(imageIndex)
                          : data->GetSquarePrefab();
  if (!templ) return nullptr;
  engine::GameObject* go = gameObject()->engine()->Instantiate(templ->gameObject());
  // Smaller piles get larger pieces: 25 combos (75 pieces) scale by 1.5, 26 by 1.2.
  const float factor = levelData.comboCount <= 25 ? 1.5f : 1.2f;
  engine::Transform* t = go->transform();
  t->localScale = templ->transform()->localScale * factor;
  t->SetPosition(point);
  t->SetRotation(engine::Random::rotation());
  auto* cube = go->GetComponent<CubeObject>();
  // The pose was set on the transform, so the body has to take it over before physics runs, or it
  // would simulate from its old place.
  if (auto* body = go->GetComponent<engine::Rigidbody>()) body->SyncFromTransform();
  cube->Init(objectType, imageIndex);
  return cube;
}

void GameManager::StartGame() {
  gameState = GameState::Playing;
  if (AdManager* ads = AdManager::Instance()) ads->HoldInterstitialAfterLoss(false);
  AudioManager::Instance()->PlaySound("ready", 0.8f);
  UpdateTimerStatus();
  if (playPanel) {
    playPanel->Show();
    playPanel->UpdateTime(remainTime);
  }
  // This refreshes the displayed time once a second; the countdown itself runs in Update.
  timeAction_ = CoroutineUtils::Repeat(this, 1.0f, [this] {
    if (playPanel) playPanel->UpdateTime(remainTime);
  });
  InitTouchHandler();
  UpdateHintButton();
  UpdatePicksRow();
  if (isTutorial) StartTask(Tutorial());
}

void GameManager::Update() {
  HandleBackKey();
  HandleWheel();
  UpdateTutorialHand();
  // Keys, wheel and the tutorial hand are handled before this test, so they work outside play too.
  // The clock waits for the first touched piece. Past this point play time is counted even with
  // the timer off.
  if (gameState != GameState::Playing || !isFirstObjectTouched || IsClockHeld()) return;
  const float dt = engine::Time::deltaTime();
  gameDuration += dt;
  playedUnsaved_ += dt;
  if (playedUnsaved_ >= PlayedSaveSeconds) SavePlayedTime();
  if (!isEnableTimer) return;
  remainTime -= dt;
  if (remainTime < 0.0f) {
    // Held at zero so that no negative time is shown or scored. In the tutorial the clock simply
    // stays there and the level goes on.
    remainTime = 0.0f;
    if (!isTutorial) CheckEndGameByTime();
  }
}

// On a 160-second clock, 80 seconds left earn 3 stars, 40 earn 2 and 39 earn 1. A clock of zero or
// less counts as untimed.
int32_t GameManager::StarsForTimeLeft(bool won, bool timed, float timeLeft, float levelClock) {
  if (!won) return 0;
  if (!timed || levelClock <= 0.0f) return 3;
  if (timeLeft >= 0.5f * levelClock) return 3;
  if (timeLeft >= 0.25f * levelClock) return 2;
  return 1;
}

int32_t GameManager::GetStars(bool won) const {
  return StarsForTimeLeft(won, isEnableTimer && !isTutorial, remainTime, levelSeconds);
}

void GameManager::SavePlayedTime() {
  // 5.3 seconds store 5 and leave 0.3 for the next call; less than one second stores nothing and
  // is kept whole.
  const float whole = std::floor(playedUnsaved_);
  if (whole < 1.0f) return;
  UserData::AddPlayedSeconds(static_cast<int32_t>(whole));
  playedUnsaved_ -= whole;
}

bool GameManager::IsClockHeld() const {
  if (!gameObject()->engine()->applicationFocused()) return true;
  if (const UIManager* ui = UIManager::Instance(); ui && ui->IsAnyPopupShown()) return true;
  if (AdManager* ads = AdManager::Instance(); ads && ads->IsCoveringScreen()) return true;
  return false;
}

void GameManager::AddTime(float seconds) {
  if (gameState != GameState::Playing || seconds <= 0.0f) return;
  // levelSeconds stays as it was, so added time counts towards the stars: 60 seconds left of 160,
  // plus 30, reaches the 80 needed for three.
  remainTime += seconds;
  if (playPanel) playPanel->UpdateTime(remainTime);
}

void GameManager::CheckEndGameByTime() {
  // The order matters: OfferContinue makes the offer as it answers, so it is asked last, once the
  // time is known to be out and pieces remain.
  if (remainTime <= 0.0f && !IsCompleted() && !OfferContinue()) LoseOnTime();
}

void GameManager::UpdateTimerStatus() {
  isEnableTimer = SettingUtils::IsTimer();
  if (playPanel) playPanel->UpdateTimerStatus();
}

void GameManager::ReloadCurrentScene() {
  engine::Engine* e = gameObject()->engine();
  e->LoadScene(e->activeSceneName());
}

void GameManager::ReloadAndShowStartPanel() {
  // Both flags are set before the reload because the new scene's Start reads them. A daily left in
  // place would skip the start screen.
  showStartPanel = true;
  daily.reset();
  ReloadCurrentScene();
}

void GameManager::ShowIntersitialLoading() {
  if (interstitialLoadingPanel) interstitialLoadingPanel->Show();
}
