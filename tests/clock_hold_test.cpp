// The level clock holds while the player cannot play: behind every popup, during a full-screen
// ad, while the window has lost focus; it goes on from where it stood, and a watched video's
// grant is not eaten by the time the video took.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/settings.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/headless_presenter.h"
#include "services/ad_manager.h"
#include "services/ad_network_adapter.h"
#include "support/game_fixture.h"
#include "ui/play_panel.h"
#include "ui/ui_manager.h"

namespace {

class ClockHoldTest : public GameFixture {
 protected:
  void TearDown() override {
    GameFixture::TearDown();
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
  }
  void Press(const std::string& handler) {
    auto* ui = engine::UISystem::current();
    RunUntil([&] { return static_cast<bool>(ui->FindButton(handler)); }, 1.0);
    auto found = ui->FindButton(handler);
    ASSERT_TRUE(found) << handler << ": " << found.error;
    Tap(found.screenCenter.x, found.screenCenter.y);
  }
  using GameFixture::Press;
  // Level 4 with its clock running (after the first tap on a piece).
  void StartTimedLevel() {
    SetProgress(3);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    probe().SetFirstObjectTouched(true);
    StepSeconds(1.0);
  }
  bool AnyPopupShown() const { return UIManager::Instance()->IsAnyPopupShown(); }
  PlayPanel* play() const { return probe().scene().playPanel.get(); }
};

TEST_F(ClockHoldTest, EveryPopupHoldsTheClockForAsLongAsItIsOpen) {
  struct Case {
    const char* open;
    const char* close;
  } cases[] = {
      {"PlayPanel.OnClickSetting", "SettingPopup.Hide"},
      {"PlayPanel.OnClickRate", "RatePopup.Hide"},
      {"PlayPanel.OnClickAddInvalidMoveLimit", "VideoRewardPopup.Hide"},
      {"PlayPanel.OnClickReload", "ConfirmPopup.OnClickNo"},
      {"PlayPanel.OnClickHome", "ConfirmPopup.OnClickNo"},
  };
  StartTimedLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    const float before = probe().remainTime();
    Press(c.open);
    EXPECT_TRUE(AnyPopupShown()) << c.open;
    StepSeconds(10.0);
    Press(c.close);
    EXPECT_TRUE(RunUntil([&] { return !AnyPopupShown(); }, 1.0)) << c.close;
    // Only the frames of the tap that opened the popup, before it was up, may have counted.
    EXPECT_NEAR(probe().remainTime(), before, 2.5f / 60.0f) << c.open;
    EXPECT_TRUE(gm()->IsGamePlaying());
    // And the clock goes on from there at its usual pace.
    const float resumed = probe().remainTime();
    StepSeconds(1.0);
    EXPECT_NEAR(probe().remainTime(), resumed - 1.0f, 1.5f / 60.0f) << c.open;
  }
}

TEST_F(ClockHoldTest, ThePopupsOwnFramesDoNotCountAndTheDisplayKeepsItsSecondTicks) {
  StartTimedLevel();
  Press("PlayPanel.OnClickSetting");
  const float held = probe().remainTime();
  const std::string shown = play()->timeText->text;
  StepSeconds(5.0);
  EXPECT_EQ(probe().remainTime(), held);
  EXPECT_EQ(play()->timeText->text, shown);
  Press("SettingPopup.Hide");
  ASSERT_TRUE(RunUntil([&] { return !AnyPopupShown(); }, 1.0));
  EXPECT_EQ(probe().remainTime(), held);  // closing animation included
  // The once-a-second display goes on: within the next second it shows the clock again.
  StepSeconds(1.05);
  EXPECT_NE(play()->timeText->text, shown);
}

TEST_F(ClockHoldTest, AnUnfocusedWindowHoldsTheClock) {
  StartTimedLevel();
  const float before = probe().remainTime();
  engine().SetApplicationFocused(false);
  StepSeconds(10.0);
  EXPECT_EQ(probe().remainTime(), before);
  engine().SetApplicationFocused(true);
  StepSeconds(1.0);
  EXPECT_NEAR(probe().remainTime(), before - 1.0f, 1.5f / 60.0f);
}

TEST_F(ClockHoldTest, AThirtySecondRewardedVideoAddsExactlyThirtySeconds) {
  // A video of 30 s: the reward after 29, the player closes it at 30.
  engine::Settings::Set("ads.sandbox.rewardSeconds", "29");
  engine::Settings::Set("ads.sandbox.autoCloseSeconds", "30");
  StartTimedLevel();
  AdManager* ads = AdManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAvailable(); }, 10.0));
  ASSERT_FLOAT_EQ(ads->rewardedGrantSeconds, 30.0f);
  Press("PlayPanel.OnClickAddInvalidMoveLimit");
  const float before = probe().remainTime();
  StepSeconds(0.4);  // the offer slides into place
  Press("VideoRewardPopup.OnClickWatch");
  ASSERT_TRUE(RunUntil([&] { return ads->IsCoveringScreen(); }, 0.5));
  ASSERT_TRUE(RunUntil([&] { return !ads->IsCoveringScreen() && !AnyPopupShown(); }, 40.0));
  EXPECT_FLOAT_EQ(probe().remainTime(), before + 30.0f);
}

TEST_F(ClockHoldTest, TheFullScreenAdItselfHoldsTheClock) {
  StartTimedLevel();
  auto* presenter = engine::ads::AdsSandbox::headless();
  ASSERT_NE(presenter, nullptr);
  ASSERT_TRUE(RunUntil([&] { return AdManager::Instance()->IsInterstitialAvailable(); }, 10.0));
  AdManager::Instance()->interstitialFirstLevel = 0;  // past a new player's wait for the first
  AdManager::Instance()->interstitialFirstSeconds = 0;
  AdManager::Instance()->ShowInterstitial();
  ASSERT_TRUE(RunUntil([&] { return presenter->isFullScreenShowing(); }, 1.0));
  const float before = probe().remainTime();
  StepSeconds(4.0);
  EXPECT_EQ(probe().remainTime(), before);
  presenter->CloseFullScreen();
  ASSERT_TRUE(RunUntil([&] { return !presenter->isFullScreenShowing(); }, 1.0));
  EXPECT_EQ(probe().remainTime(), before);
}

}  // namespace
