// The one continue: a run-out clock offers a rewarded video for 30 s more before the level is
// lost, once a level, with the clock held while the offer is up.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"
#include "player/setting_utils.h"
#include "services/ad_manager.h"
#include "support/analytics_events.h"
#include "support/fake_ad_network.h"
#include "support/game_fixture.h"
#include "ui/continue_popup.h"
#include "ui/ui_manager.h"

namespace {

class ContinueTest : public GameFixture {
 protected:
  // Level 4 with the ad facade on a fake network that has a video ready, the clock at 0.2 s.
  void StartLevel(bool rewarded = true) {
    engine::GameObject* go = engine().CreateObject("AdManager");
    ads = go->AddComponent<AdManager>([&](AdManager& m) {
      m.enableRewarded = rewarded;
      m.rewardedGrantSeconds = 12.0f;  // what a +TIME video is worth; the continue's is its own
    });
    network = go->AddComponent<FakeAdNetwork>();
    network->rewardedReady = true;
    ads->Init(false);
    SetProgress(3);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    probe().SetFirstObjectTouched(true);
    probe().SetRemainTime(0.2f);
  }
  ContinuePopup* offer() {
    return static_cast<ContinuePopup*>(UIManager::Instance()->GetPopup<ContinuePopup>());
  }
  bool Offered() { return offer()->gameObject()->activeSelf(); }
  void Press(const std::string& handler) {
    auto* ui = engine::UISystem::current();
    RunUntil([&] { return static_cast<bool>(ui->FindButton(handler)); }, 1.0);  // it fades in
    auto found = ui->FindButton(handler);
    ASSERT_TRUE(found) << found.error;
    Tap(found.screenCenter.x, found.screenCenter.y);
  }
  void WatchToTheEnd() {
    Press("ContinuePopup.OnClickWatch");
    ASSERT_EQ(network->rewardedShows, 1);
    network->onEarned();
    network->onRewardedClosed();
  }
  int LossEvents() {
    int n = 0;
    for (const auto& e : ReadAnalyticsEvents("game_end"))
      n += e.dump().find("\"lose\"") != std::string::npos ? 1 : 0;
    return n;
  }

  AdManager* ads = nullptr;
  FakeAdNetwork* network = nullptr;
};

TEST_F(ContinueTest, TheRunOutClockOffersAVideoAndHoldsWhileTheOfferIsUp) {
  StartLevel();
  StepSeconds(0.5);
  ASSERT_TRUE(Offered());
  EXPECT_EQ(probe().gameState(), GameState::Playing);
  const float played = probe().gameDuration();
  StepSeconds(10.0);  // the player thinks it over: nothing runs, nothing ends
  EXPECT_TRUE(Offered());
  EXPECT_EQ(probe().remainTime(), 0.0f);
  EXPECT_EQ(probe().gameDuration(), played);
  EXPECT_EQ(LossEvents(), 0);

  Press("ContinuePopup.OnClickNo");
  EXPECT_EQ(probe().gameState(), GameState::EndGame);
  EXPECT_EQ(gm()->GetScore(), 0);
  EXPECT_EQ(LossEvents(), 1);
  EXPECT_EQ(network->rewardedShows, 0);
}

TEST_F(ContinueTest, AWatchedVideoAddsExactlyThirtySecondsOnceALevel) {
  StartLevel();
  StepSeconds(0.5);
  ASSERT_TRUE(Offered());
  WatchToTheEnd();
  EXPECT_FLOAT_EQ(probe().remainTime(), 30.0f);
  EXPECT_EQ(probe().gameState(), GameState::Playing);
  StepSeconds(0.5);  // the offer closes; then the clock runs again
  EXPECT_FALSE(Offered());
  StepSeconds(10.0);
  EXPECT_NEAR(probe().remainTime(), 20.0f, 0.5f);

  // The second run-out of the level ends it as before, with no offer.
  probe().SetRemainTime(0.1f);
  StepSeconds(0.3);
  EXPECT_FALSE(Offered());
  EXPECT_EQ(probe().gameState(), GameState::EndGame);
  EXPECT_EQ(LossEvents(), 1);
}

TEST_F(ContinueTest, AVideoNotWatchedToTheEndLosesTheLevel) {
  struct Case {
    const char* what;
    bool ready;   // a video is loaded
    bool earned;  // watched to the end
  } cases[] = {{"closed early", true, false}, {"none to show", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reboot();
    StartLevel();
    const int losses = LossEvents();  // the store and the events file outlive a reboot
    network->rewardedReady = c.ready;
    StepSeconds(0.5);
    ASSERT_TRUE(Offered());
    Press("ContinuePopup.OnClickWatch");
    if (c.ready) {
      ASSERT_EQ(network->rewardedShows, 1);
      network->onRewardedClosed();
    }
    EXPECT_EQ(probe().gameState(), GameState::EndGame);
    EXPECT_EQ(probe().remainTime(), 0.0f);
    EXPECT_EQ(LossEvents(), losses + 1);
    StepSeconds(0.5);
    EXPECT_FALSE(Offered());
  }
}

TEST_F(ContinueTest, TheBackKeyAnswersNo) {
  StartLevel();
  StepSeconds(0.5);
  ASSERT_TRUE(Offered());
  StepSeconds(0.4);  // opened
  engine().InjectBackKey();
  Step();
  EXPECT_EQ(probe().gameState(), GameState::EndGame);
  EXPECT_EQ(LossEvents(), 1);
}

TEST_F(ContinueTest, NoOfferWithoutRewardedVideosOrWithTheTimerOff) {
  StartLevel(/*rewarded=*/false);
  StepSeconds(0.5);
  EXPECT_FALSE(Offered());
  EXPECT_EQ(probe().gameState(), GameState::EndGame);  // lost at once, as before

  Reboot();
  SettingUtils::SetIsTimer(false);
  StartLevel();
  StepSeconds(5.0);
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(gm()->IsGamePlaying());
}

}  // namespace
