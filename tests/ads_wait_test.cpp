// A new player's wait for the first interstitial: level 5 won and 5 minutes played (in frame
// time, across runs), the remote configuration's say in both numbers, and no interstitial right
// after a loss on a level's first try.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/storage/prefs.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "services/ad_manager.h"
#include "services/config_manager.h"
#include "support/fake_ad_network.h"
#include "support/game_fixture.h"
#include "ui/end_panel.h"

namespace {

class AdsWaitTest : public GameFixture {
 protected:
  // Plays the level after `highest` for `seconds` of frame time with the clock running, then
  // ends it and opens the end screen (which asks for an interstitial). The timer is off, so no
  // clock runs out however long the level takes.
  void PlayLevel(int highest, double seconds, bool win) {
    Reboot();
    engine::GameObject* go = engine().CreateObject("AdManager");
    ads = go->AddComponent<AdManager>();
    network = go->AddComponent<FakeAdNetwork>();
    SetProgress(highest);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    ads->remainingDelayShowInterstitial = remainingDelay;
    probe().SetFirstObjectTouched(true);
    StepSeconds(seconds);
    if (win)
      for (auto& c : probe().allCubes()) c->SetCompleted();
    gm()->EndGame(win ? EndGameState::Win : EndGameState::Lose);
    EndPanel* end = probe().scene().endPanel.get();
    ASSERT_TRUE(RunUntil([&] { return end->gameObject()->activeInHierarchy(); }, 4.0));
    remainingDelay = ads->remainingDelayShowInterstitial;  // the interval runs on across levels
  }

  AdManager* ads = nullptr;
  FakeAdNetwork* network = nullptr;
  float remainingDelay = 0.0f;
};

TEST_F(AdsWaitTest, BothRemoteNumbersAreReadBoundedAndAWrongTypeIsIgnoredAlone) {
  auto* config = engine().CreateObject("ConfigManager")->AddComponent<ConfigManager>();
  struct Case {
    const char* json;
    std::optional<int32_t> level, seconds;
  } cases[] = {
      {R"({})", std::nullopt, std::nullopt},
      {R"({"interstitialFirstLevel": 8, "interstitialFirstSeconds": 120})", 8, 120},
      {R"({"interstitialFirstLevel": 0, "interstitialFirstSeconds": 0})", 0, 0},
      {R"({"interstitialFirstLevel": -3, "interstitialFirstSeconds": -1e9})", 0, 0},
      {R"({"interstitialFirstLevel": 1000, "interstitialFirstSeconds": 86400})", 1000, 86400},
      {R"({"interstitialFirstLevel": 1001, "interstitialFirstSeconds": 1e300})", 1000, 86400},
      {R"({"interstitialFirstLevel": 6.9, "interstitialFirstSeconds": null})", 6, std::nullopt},
      {R"({"interstitialFirstLevel": "5", "interstitialFirstSeconds": [1]})", std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    config->appConfig = {};
    config->InitConfigJson(c.json);
    ASSERT_TRUE(config->isLoadConfigSuccess);
    EXPECT_EQ(config->appConfig.interstitialFirstLevel, c.level);
    EXPECT_EQ(config->appConfig.interstitialFirstSeconds, c.seconds);
  }
  // A number of the wrong type does not cost the review flag beside it, and is named.
  config->appConfig = {};
  log_->Clear();
  config->InitConfigJson(R"({"androidReviewVersion": "2.0", "interstitialFirstLevel": true})");
  EXPECT_EQ(config->appConfig.androidReviewVersion, "2.0");
  EXPECT_FALSE(config->appConfig.interstitialFirstLevel.has_value());
  EXPECT_EQ(log_->Count("Config interstitialFirstLevel ignored: not a number"), 1);

  // The ads take what the file names when they start, and keep their defaults otherwise.
  config->InitConfigJson(R"({"interstitialFirstSeconds": 90})");
  engine::GameObject* go = engine().CreateObject("AdManager");
  ads = go->AddComponent<AdManager>();
  go->AddComponent<FakeAdNetwork>();
  ads->Init(false);
  EXPECT_EQ(ads->interstitialFirstLevel, 5);
  EXPECT_EQ(ads->interstitialFirstSeconds, 90);
}

TEST_F(AdsWaitTest, TheFirstInterstitialWaitsForLevelFiveAndFiveMinutesOfPlay) {
  SettingUtils::SetIsTimer(false);
  // 62 s a level: levels 2-5 make 248 s, short of 300 when level 5 is won; level 6 makes 310.
  struct Step {
    int level;
    int shows;  // interstitials shown so far
    const char* skip;
  } steps[] = {
      {2, 0, "Skip show interstitial by first level"},
      {3, 0, "Skip show interstitial by first level"},
      {4, 0, "Skip show interstitial by first level"},
      {5, 0, "Skip show interstitial by play time"},
      {6, 1, nullptr},
      {7, 1, "Skip show interstitial by interval"},  // then the interval as before
  };
  int shows = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "level " << s.level);
    PlayLevel(s.level - 1, 62.0, true);
    ASSERT_EQ(gm()->GetCurrentLevel(), s.level);
    shows += network->interstitialShows;
    EXPECT_EQ(shows, s.shows);
    if (s.skip) {
      EXPECT_EQ(log_->Count(s.skip), 1);
    }
    log_->Clear();
  }
  EXPECT_EQ(UserData::GetPlayedSeconds(), 6 * 62);
}

TEST_F(AdsWaitTest, NoneRightAfterALossOnTheFirstTryButAfterTheRetry) {
  SettingUtils::SetIsTimer(false);
  engine::Prefs::SetInt(UserData::PlayedSecondsKey, 300);
  // Level 8: lost on its first try, then lost again. Level 9, won once before, is no first try.
  PlayLevel(7, 1.0, false);
  EXPECT_EQ(network->interstitialShows, 0);
  EXPECT_EQ(log_->Count("Skip show interstitial by first-try loss"), 1);
  PlayLevel(7, 1.0, false);
  EXPECT_EQ(network->interstitialShows, 1);

  engine::Prefs::SetInt(UserData::LevelStarsKey(9), 2);
  remainingDelay = 0.0f;
  log_->Clear();
  PlayLevel(8, 1.0, false);
  EXPECT_EQ(network->interstitialShows, 1);
  EXPECT_EQ(log_->Count("Skip show interstitial by first-try loss"), 0);
}

}  // namespace
