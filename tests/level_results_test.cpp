// Each won level's best stars and time left in the store, the time played in all, and the stars
// total on the start screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/global_data.h"
#include "player/user_data.h"
#include "support/game_fixture.h"
#include "ui/start_panel.h"

using engine::Prefs;

namespace {

class LevelResultsTest : public GameFixture {};

TEST_F(LevelResultsTest, AWonLevelsStarsAndTimeLeftOnlyEverRise) {
  struct Win {
    int stars;
    float left;  // negative: played without a clock
    int storedStars, storedLeft;
  } wins[] = {
      {2, 41.9f, 2, 41},          // fractions dropped, not rounded
      {1, 12.0f, 2, 41},          // a worse win lowers nothing
      {2, 42.0f, 2, 42},          // one second more is kept, the tie in stars writes nothing new
      {3, 30.0f, 3, 42},          // each value rises on its own
      {3, -1.0f, 3, 42},          // no clock: the time is left alone
      {9, 0.5f, 3, 42},           // stars beyond three are three
      {0, 0.0f, 3, 42},           // a win is at least one star
      {3, 1e12f, 3, 2147483647},  // more than a 32-bit count saturates
  };
  const int level = 7;
  EXPECT_EQ(UserData::GetLevelStars(level), 0);
  EXPECT_EQ(UserData::GetLevelBestLeft(level), -1);
  for (const Win& w : wins) {
    SCOPED_TRACE(::testing::Message() << w.stars << " stars, " << w.left << " s left");
    UserData::UpdateLevelResultIfNeed(level, w.stars, w.left);
    EXPECT_EQ(Prefs::GetInt("level_stars_7", -9), w.storedStars);
    EXPECT_EQ(Prefs::GetInt("level_best_left_7", -9), w.storedLeft);
  }
  EXPECT_FALSE(Prefs::HasKey("level_stars_6"));
  EXPECT_FALSE(Prefs::HasKey("level_stars_8"));

  // A first win with no clock stores its stars and no time.
  UserData::UpdateLevelResultIfNeed(3, 1, -1.0f);
  EXPECT_EQ(Prefs::GetInt("level_stars_3", -9), 1);
  EXPECT_FALSE(Prefs::HasKey("level_best_left_3"));
  UserData::UpdateLevelResultIfNeed(0, 3, 10.0f);
  EXPECT_FALSE(Prefs::HasKey("level_stars_0"));
}

TEST_F(LevelResultsTest, StoredStarsOutsideOneToThreeCountAsTheNearest) {
  Prefs::SetInt("level_stars_1", 3);
  Prefs::SetInt("level_stars_2", 7);  // some other tool wrote it
  Prefs::SetInt("level_stars_3", -4);
  Prefs::SetInt("level_stars_5", 2);  // beyond the count asked for
  Prefs::SetInt("level_best_left_1", -30);
  EXPECT_EQ(UserData::GetLevelStars(2), 3);
  EXPECT_EQ(UserData::GetLevelStars(3), 0);
  EXPECT_EQ(UserData::GetLevelBestLeft(1), -1);
  EXPECT_EQ(UserData::GetTotalStars(4), 6);
  EXPECT_EQ(UserData::GetTotalStars(5), 8);
  UserData::UpdateLevelResultIfNeed(1, 2, 5.0f);
  EXPECT_EQ(UserData::GetLevelBestLeft(1), 5);
}

TEST_F(LevelResultsTest, PlayedSecondsAddUpAndNeverFall) {
  UserData::AddPlayedSeconds(40);
  UserData::AddPlayedSeconds(-100);
  UserData::AddPlayedSeconds(0);
  EXPECT_EQ(UserData::GetPlayedSeconds(), 40);
  Prefs::SetInt(UserData::PlayedSecondsKey, 2147483600);
  UserData::AddPlayedSeconds(100);
  EXPECT_EQ(UserData::GetPlayedSeconds(), 2147483647);
  Prefs::SetInt(UserData::PlayedSecondsKey, -5);
  EXPECT_EQ(UserData::GetPlayedSeconds(), 0);
}

// A real level won through the level controller: level 4 of the shipped campaign with a
// 100-second clock and 37.6 seconds left: two stars (a quarter is 25 s, a half 50 s), 37 s.
TEST_F(LevelResultsTest, WinningALevelStoresItsStarsAndWholeSecondsLeft) {
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  ASSERT_EQ(gm()->GetCurrentLevel(), 4);
  probe().SetFirstObjectTouched(true);
  probe().SetLevelSeconds(100.0f);
  probe().SetRemainTime(37.6f);
  for (auto& c : probe().allCubes()) c->SetCompleted();
  gm()->EndGame(EndGameState::Win);
  EXPECT_EQ(Prefs::GetInt("level_stars_4", -9), 2);
  EXPECT_EQ(Prefs::GetInt("level_best_left_4", -9), 37);

  // A loss of the same level afterwards leaves both.
  Reboot();
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  gm()->EndGame(EndGameState::Lose);
  EXPECT_EQ(Prefs::GetInt("level_stars_4", -9), 2);
  EXPECT_EQ(Prefs::GetInt("level_best_left_4", -9), 37);
}

TEST_F(LevelResultsTest, PlayTimeReachesTheStoreWhileTheClockRuns) {
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  StepSeconds(10.0);  // before the first tap nothing counts
  EXPECT_EQ(UserData::GetPlayedSeconds(), 0);
  probe().SetFirstObjectTouched(true);
  StepSeconds(12.5);
  EXPECT_EQ(UserData::GetPlayedSeconds(), 10);  // written every five seconds
  gm()->EndGame(EndGameState::Lose);
  EXPECT_EQ(UserData::GetPlayedSeconds(), 12);  // the end writes the whole seconds left over
}

TEST_F(LevelResultsTest, TheStartScreenShowsTheStarsWonOfAllThereAre) {
  SetProgress(3);
  Prefs::SetInt("level_stars_1", 3);
  Prefs::SetInt("level_stars_2", 2);
  Prefs::SetInt("level_stars_3", 1);
  BootGame();
  const StartPanel* start = probe().scene().startPanel.get();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->starsText.get(), nullptr);
  const int levels = GlobalData::Instance()->GetTotalLevel();
  EXPECT_EQ(start->starsText->text, "6 / " + std::to_string(3 * levels));
}

}  // namespace
