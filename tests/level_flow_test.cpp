// The level flow on the real game scene: level choice, the drop, the clocks, the reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "drivers/autoplay_bot.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/global_data.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "support/game_fixture.h"
#include "support/temp_assets.h"
#include "ui/continue_popup.h"
#include "ui/notify_popup.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"

namespace {

class LevelFlowTest : public GameFixture {
 protected:
  // Levels 1..total in a temporary asset folder; level 1 is the tutorial.
  void UseLevels(int total, const std::string& type = "Square", int combo = 3, int images = 3) {
    assets = std::make_unique<TempAssets>();
    assets->WriteLevel(1, "Square", 3, 3);
    for (int n = 2; n <= total; ++n) assets->WriteLevel(n, type, combo, images);
    assets->WriteTotal(total);
    engine::Application::SetAssetsPath(assets->path);
  }
  // The run-out clock offers a video for more time first; "no" ends the level.
  void DeclineContinue() {
    auto* offer = static_cast<ContinuePopup*>(UIManager::Instance()->GetPopup<ContinuePopup>());
    ASSERT_TRUE(offer && offer->gameObject()->activeSelf());
    offer->OnClickNo();
  }
  std::unique_ptr<TempAssets> assets;
};

TEST_F(LevelFlowTest, FirstRunPlaysTheTutorialAtTheNineFixedPlaces) {
  BootGame();
  ASSERT_TRUE(gm()->IsTutorial());
  EXPECT_EQ(gm()->GetCurrentLevel(), 1);
  EXPECT_FALSE(probe().scene().startPanel &&
               probe().scene().startPanel->gameObject()->activeSelf());
  // Pieces appear one per drop step at the queue's places, in order.
  const glm::vec3 expected[] = {{-2, 2, 4}, {0, 2, 4},   {2, 2, 4},  {-3, 2, 0}, {0, 2, 0},
                                {3, 2, 0},  {-2, 2, -4}, {0, 2, -4}, {2, 2, -4}};
  std::vector<glm::vec3> first;
  RunUntil(
      [&] {
        while (first.size() < probe().allCubes().size())
          first.push_back(probe().allCubes()[first.size()]->transform()->position());
        return probe().allCubes().size() == 9;
      },
      5.0);
  while (first.size() < probe().allCubes().size())
    first.push_back(probe().allCubes()[first.size()]->transform()->position());
  ASSERT_EQ(first.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(glm::distance(first[i], expected[i]), 0.0f, 0.3f) << i;
  ASSERT_TRUE(RunUntilPlaying());
  // The tutorial's clock may run down, but never ends the level.
  probe().SetFirstObjectTouched(true);
  StepSeconds(probe().remainTime() + 2.0);
  EXPECT_EQ(probe().remainTime(), 0.0f);
  EXPECT_TRUE(gm()->IsGamePlaying());
}

TEST_F(LevelFlowTest, StartScreenShowsTheTargetLevelAndMax) {
  UseLevels(40);
  struct Case {
    int highest;
    std::string text;
    bool randomAfterStart;
  };
  // A stored level far past the last one (2^31-1, where "+ 1" would wrap) or below the first is
  // bounded where it is read.
  for (const Case& c : {Case{4, "LEVEL 5", false}, Case{40, "LEVEL 40 (MAX)", true},
                        Case{std::numeric_limits<int32_t>::max(), "LEVEL 40 (MAX)", true},
                        Case{-7, "LEVEL 1", false}}) {
    SCOPED_TRACE(c.text);
    SetProgress(c.highest);
    GameManager::ResetRunFlags();
    BootGame();
    ASSERT_TRUE(probe().scene().startPanel);
    EXPECT_EQ(probe().scene().startPanel->levelInfoText, c.text);
    EXPECT_EQ(probe().gameState(), GameState::None);
    probe().scene().startPanel->OnClickStartGame();
    EXPECT_EQ(gm()->IsRandomMode(), c.randomAfterStart) << c.text;
    Reboot();  // a fresh engine for the next case
  }
}

TEST_F(LevelFlowTest, RandomOrderIsAPermutationThatWrapsAround) {
  UseLevels(20);
  SetProgress(1);
  BootGame();
  GlobalData* data = GlobalData::Instance();
  std::vector<int> firstSix;
  firstSix.reserve(6);
  for (int i = 0; i < 6; ++i) firstSix.push_back(data->GetRandomLevel());
  std::vector<int> sorted = firstSix;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(data->GetRandomLevel(), firstSix[0]);  // the seventh is the first again
}

TEST_F(LevelFlowTest, TooFewLevelsForRandomPlayDoNotCrash) {
  UseLevels(10);
  SetProgress(10);
  BootGame();
  EXPECT_TRUE(GlobalData::Instance()->randomLevels.empty());
  EXPECT_GE(GlobalData::Instance()->GetRandomLevel(), 1);
  EXPECT_TRUE(
      log_->Contains("No random levels: Levels/total is 10, random play needs at least 15"));
}

TEST_F(LevelFlowTest, DropTimingAndSizeFactorFollowTheComboCount) {
  struct Case {
    int combo;
    double interval;
    float factor;
  };
  for (const Case& c : {Case{3, 0.1, 1.5f}, Case{10, 2.0 / 30.0, 1.5f}, Case{25, 2.0 / 75.0, 1.5f},
                        Case{26, 2.0 / 78.0, 1.2f}}) {
    SCOPED_TRACE(::testing::Message() << c.combo << " matches");
    UseLevels(3, "Square", c.combo, 3);
    SetProgress(2);  // plays level 3
    GameManager::showStartPanel = false;
    BootGame();
    const double start = engine::Time::timeAsDouble();
    RunUntil([&] { return probe().allCubes().size() == static_cast<size_t>(c.combo * 3); }, 10.0);
    const double elapsed = engine::Time::timeAsDouble() - start;
    // n pieces take (n - 1) waits after the first; each wait lasts until the first frame at or
    // after its end, so at 60 frames a second it rounds up to whole frames.
    const double frames = std::ceil(c.interval * 60.0 - 1e-6);
    const double expected = frames / 60.0 * (c.combo * 3 - 1);
    EXPECT_NEAR(elapsed, expected, 2.5 / 60.0 + expected * 0.02) << c.combo;
    const CubeObject* templ = GlobalData::Instance()->GetSquarePrefab();
    EXPECT_NEAR(probe().allCubes()[0]->transform()->localScale.x,
                templ->transform()->localScale.x * c.factor, 1e-5f);
    Reboot();
  }
}

TEST_F(LevelFlowTest, ImagesCycleThroughImageCountInThrees) {
  UseLevels(3, "Square", 10, 4);
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  RunUntil([&] { return probe().allCubes().size() == 30; }, 10.0);
  std::map<int, int> counts;
  for (auto& c : probe().allCubes()) ++counts[c->GetImageIndex()];
  EXPECT_EQ(counts, (std::map<int, int>{{0, 9}, {1, 9}, {2, 6}, {3, 6}}));
}

TEST_F(LevelFlowTest, SquareIsCaseSensitive) {
  UseLevels(3, "square", 3, 3);
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntil([&] { return probe().allCubes().size() == 9; }, 10.0))
      << probe().allCubes().size() << " pieces";
  ASSERT_EQ(probe().allCubes().size(), 9u);  // three matches of three
  for (auto& c : probe().allCubes()) EXPECT_EQ(c->objectType, ObjectType::CommonObject);
}

TEST_F(LevelFlowTest, LevelTwoHasTheBonusMinuteAndClocksWaitForTheFirstTap) {
  SetProgress(1);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(gm()->GetCurrentLevel(), 2);
  EXPECT_FLOAT_EQ(probe().remainTime(), probe().levelData().comboCount * 8.0f + 60.0f);
  const float before = probe().remainTime();
  StepSeconds(3.0);
  EXPECT_EQ(probe().remainTime(), before);
  EXPECT_EQ(probe().gameDuration(), 0.0f);
  // The first tap on a piece, where the camera sees it, starts both clocks.
  CubeObject* piece = nullptr;
  glm::vec2 p;
  for (auto& c : probe().allCubes())
    if (!piece && AutoplayBot::VisiblePoint(*gm(), *c, p)) piece = c.get();
  ASSERT_NE(piece, nullptr);
  Tap(p.x, p.y);
  ASSERT_TRUE(piece->IsSelecting());
  StepSeconds(1.0);
  EXPECT_NEAR(probe().remainTime(), before - 1.0f, 0.05f);
  EXPECT_NEAR(probe().gameDuration(), 1.0f, 0.05f);
}

TEST_F(LevelFlowTest, TimerOffCannotLoseAndSwitchingItOnContinues) {
  SettingUtils::SetIsTimer(false);
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  probe().SetFirstObjectTouched(true);
  const float full = probe().remainTime();
  StepSeconds(full + 5.0);
  EXPECT_TRUE(gm()->IsGamePlaying());
  EXPECT_EQ(probe().remainTime(), full);
  SettingUtils::SetIsTimer(true);
  gm()->UpdateTimerStatus();
  StepSeconds(2.0);
  EXPECT_NEAR(probe().remainTime(), full - 2.0f, 0.05f);
}

TEST_F(LevelFlowTest, ClockRunningOutLosesUnlessEverythingIsMatched) {
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  probe().SetFirstObjectTouched(true);
  for (auto& c : probe().allCubes()) c->SetCompleted();
  probe().SetRemainTime(0.1f);
  StepSeconds(0.5);
  EXPECT_TRUE(gm()->IsGamePlaying());  // matched pile: the clock at 0 does not lose
  for (auto& c : probe().allCubes()) c->isCompleted = false;
  StepSeconds(0.1);
  DeclineContinue();
  EXPECT_EQ(probe().gameState(), GameState::EndGame);
  EXPECT_EQ(gm()->GetScore(), 0);
}

TEST_F(LevelFlowTest, LostRandomLevelIsReplayedWhileTheOrderAdvances) {
  UseLevels(20);
  SetProgress(20);  // every level done: all play is random
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  const int lost = gm()->GetCurrentLevel();
  const int indexBefore = GlobalData::Instance()->randomLevelIndex;
  probe().SetFirstObjectTouched(true);
  probe().SetRemainTime(0.0f);
  Step();
  DeclineContinue();
  StepSeconds(3.5);  // loss, then the end screen at 2.7 s
  EXPECT_EQ(GameManager::replayRandomLevel, lost);
  // Random levels send no game-end event.
  std::ifstream events(dataDir() + "/analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("game_end"), std::string::npos);
  gm()->ReloadCurrentScene();
  Step(2);
  ASSERT_TRUE(RunUntil([&] { return gm() && probe().levelData().comboCount > 0; }, 2.0));
  EXPECT_EQ(gm()->GetCurrentLevel(), lost);
  EXPECT_EQ(GlobalData::Instance()->randomLevelIndex, (indexBefore + 1) % 6);
  EXPECT_EQ(GameManager::replayRandomLevel, 0);
}

// A level the game cannot play is refused with one error line naming the file and the value;
// without the limits, 2147483647 matches ask for 25 GB and 1e30 pictures is an undefined cast.
TEST_F(LevelFlowTest, LevelsTheGameCannotPlayAreRefusedByName) {
  struct Case {
    const char* json;
    const char* problem;  // what the error line says after the file's name
  } cases[] = {
      {R"({"objectType": "Square", "comboCount": 0, "imageCount": 3})",
       "is out of range: comboCount 0 and imageCount 3 must both be 1 or more; the level is "
       "refused"},
      {R"({"objectType": "Square", "comboCount": 2147483647, "imageCount": 3})",
       "is out of range: comboCount 2147483647 is more than 1000; the level is refused"},
      {R"({"objectType": "Square", "comboCount": 1001, "imageCount": 3})",
       "is out of range: comboCount 1001 is more than 1000; the level is refused"},
      {R"({"objectType": "Square", "comboCount": 4, "imageCount": 1e30})",
       "is malformed: imageCount is 1e+30, not a 32-bit whole number; the level is refused"},
      {R"({"objectType": "Square", "comboCount": 4294967296, "imageCount": 3})",
       "is malformed: comboCount is 4294967296, not a 32-bit whole number; the level is refused"},
      {R"({"objectType": 5, "comboCount": 4, "imageCount": 3})",
       "is malformed: objectType is not a text; the level is refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Reboot();
    UseLevels(3);
    assets->WriteFile("Levels/3.json", c.json);
    SetProgress(2);
    GameManager::showStartPanel = false;
    log_->Clear();
    BootGame();
    StepSeconds(1.0);
    EXPECT_TRUE(probe().allCubes().empty());
    EXPECT_TRUE(log_->Contains("Level Levels/3 (" + assets->path + "/Levels/3.json) " + c.problem))
        << ::testing::PrintToString(log_->Texts());
  }
}

// A refused level is never a dead end: the player reads which level and what comes next, and
// closing the notice goes on to the next level, or back to the start screen when the refused
// one was the last; the level choice passes over it for the rest of the run.
TEST_F(LevelFlowTest, ARefusedLevelIsToldAndPassedOver) {
  struct Case {
    int total;
    const char* next;  // the notice's last line
    int playedAfter;   // the level played after the notice; 0: the start screen
  } cases[] = {{4, "Going on to the next level.", 4}, {3, "Back to the start screen.", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    Reboot();
    UseLevels(c.total);
    assets->WriteFile("Levels/3.json", R"({"objectType": "Square", "comboCount": 0})");
    SetProgress(2);
    GameManager::ResetRunFlags();
    GameManager::showStartPanel = false;
    BootGame();
    StepSeconds(0.5);
    auto* notice = static_cast<NotifyPopup*>(UIManager::Instance()->GetPopup<NotifyPopup>());
    ASSERT_TRUE(notice && notice->gameObject()->activeSelf());
    EXPECT_EQ(notice->text->text,
              std::string("LEVEL 3 CANNOT BE PLAYED\nIts file is damaged or missing.\n") + c.next);
    notice->Hide();
    if (c.playedAfter > 0) {
      ASSERT_TRUE(RunUntil([&] { return gm() && probe().levelData().comboCount > 0; }, 5.0));
      EXPECT_EQ(gm()->GetCurrentLevel(), c.playedAfter);
      gm()->ReloadAndShowStartPanel();
    }
    ASSERT_TRUE(RunUntil(
        [&] {
          return gm() && probe().sceneStarted() &&
                 !probe().scene().startPanel->levelInfoText.empty();
        },
        5.0));
    // The start screen names the next level; with none after the refused one, that one again.
    EXPECT_EQ(probe().scene().startPanel->levelInfoText, c.total == 4 ? "LEVEL 4" : "LEVEL 3");
  }
}

TEST_F(LevelFlowTest, TheLargestLevelTheGameTakesIsPlayed) {
  UseLevels(3);
  assets->WriteFile("Levels/3.json",
                    R"({"objectType": "Square", "comboCount": 1000, "imageCount": 40.0})");
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntil([&] { return gm() && probe().levelData().comboCount == 1000; }, 1.0));
  EXPECT_EQ(probe().levelData().imageCount, 40) << "a whole number written as 40.0 is taken";
}

TEST_F(LevelFlowTest, ALevelCountTheGameCannotTakeIsNamedAndNoLevelIsChosen) {
  for (const auto& [total, said] : std::vector<std::pair<std::string, std::string>>{
           {"2000000000", "says 2000000000 levels, which is not from 0 to 10000"},
           {"5\n6", "does not hold a whole number: \"5\\x0a6\""}}) {
    SCOPED_TRACE(total);
    Reboot();
    UseLevels(3);
    assets->WriteFile("Levels/total.txt", total);
    log_->Clear();
    BootGame();
    EXPECT_EQ(GlobalData::Instance()->GetTotalLevel(), 0);
    EXPECT_TRUE(GlobalData::Instance()->randomLevels.empty());
    EXPECT_TRUE(
        log_->Contains(assets->path + "/Levels/total.txt " + said + "; no level can be chosen"))
        << ::testing::PrintToString(log_->Texts(engine::LogLevel::Error));
  }
}

}  // namespace

TEST_F(LevelFlowTest, AHeadlessLevelDecodesNoPicture) {
  // Pictures are decoded for drawing only, and nothing draws headless.
  UseLevels(3, "Square", 6, 4);
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntil([&] { return probe().allCubes().size() == 18; }, 10.0));
  int decoded = 0, total = 0;
  for (const auto& theme : GlobalData::Instance()->tileMaterials)
    for (const auto& m : theme) {
      ++total;
      decoded += m->texture->decoded() ? 1 : 0;
    }
  EXPECT_EQ(total, 2 * GlobalData::PicturesPerTheme);
  EXPECT_EQ(decoded, 0);
}
