// The game's dialogs and the switch: a double tap on a switch, the rate button's order, the
// rewarded-video offer's three answers.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "player/rate_utils.h"
#include "scenes/ui_style.h"
#include "services/ad_manager.h"
#include "support/fake_ad_network.h"
#include "support/popup_fixture.h"
#include "ui/notify_popup.h"
#include "ui/rate_popup.h"
#include "ui/ui_switch.h"
#include "ui/video_reward_popup.h"

namespace {

class DialogsTest : public PopupFixture {};

TEST_F(DialogsTest, ASwitchTappedTwiceWithinItsAnimationTogglesOnce) {
  UISwitch* sw = UIStyle::Switch(root(), "Test.switch", {0.0f, 0.0f});
  std::vector<bool> reported;
  sw->onChange = [&](bool on) { reported.push_back(on); };
  Step();
  EXPECT_FALSE(sw->isOn);
  EXPECT_FLOAT_EQ(sw->circle->anchoredPosition.x, -50.0f);

  const glm::vec2 at = sw->GetComponent<engine::RectTransform>()->ScreenCenter();
  Tap(at.x, at.y);  // two frames
  EXPECT_TRUE(sw->isOn);
  EXPECT_TRUE(reported.empty());  // reported only once the animation has ended
  Tap(at.x, at.y);                // 0.067 s after the first: dropped
  StepSeconds(0.2);
  EXPECT_TRUE(sw->isOn);
  EXPECT_EQ(reported, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(sw->circle->anchoredPosition.x, 50.0f);
  EXPECT_EQ(sw->border->color, sw->colorOn);

  Tap(at.x, at.y);  // idle again: taken
  StepSeconds(0.2);
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_EQ(sw->border->color, sw->colorOff);
}

// Watches what the rate button has done by the time the popup starts closing.
class OrderProbe : public engine::ComponentOf<OrderProbe, UIPopupEffect> {
 public:
  ENGINE_COMPONENT_NAME(OrderProbe)
  bool hidden = false, ratedWhenHidden = true;
  size_t urlsWhenHidden = 99;
  void Show(Action done) override { ActionUtils::Execute(done); }
  void Hide(Action done) override {
    hidden = true;
    ratedWhenHidden = RateUtils::IsRated();
    urlsWhenHidden = engine::Application::openedUrls().size();
    ActionUtils::Execute(done);
  }
};

TEST_F(DialogsTest, TheRateButtonClosesThenStoresTheFlagThenOpensTheStorePage) {
  UIPopup* popup = manager()->GetPopup<RatePopup>();
  auto* probe =
      popup->gameObject()->AddComponent<OrderProbe>();  // before the first show: collected
  manager()->ShowPopup<RatePopup>();
  StepSeconds(0.35);
  Press("RatePopup.OnClickRate");
  ASSERT_TRUE(probe->hidden);
  EXPECT_FALSE(probe->ratedWhenHidden);
  EXPECT_EQ(probe->urlsWhenHidden, 0u);
  EXPECT_TRUE(RateUtils::IsRated());
  EXPECT_EQ(engine::Application::openedUrls(),
            std::vector<std::string>{"market://details?id=com.tripile.game"});
  StepSeconds(0.35);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

class VideoRewardTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    engine::GameObject* go = engine().CreateObject("AdManager");
    ads = go->AddComponent<AdManager>([](AdManager& m) { m.enableRewarded = true; });
    network = go->AddComponent<FakeAdNetwork>();
    Step();
    manager()->ShowPopup<VideoRewardPopup>();
    StepSeconds(0.35);
  }
  UIPopup* offer() { return manager()->GetPopup<VideoRewardPopup>(); }
  UIPopup* notice() { return manager()->GetPopup<NotifyPopup>(); }
  AdManager* ads = nullptr;
  FakeAdNetwork* network = nullptr;
};

TEST_F(VideoRewardTest, NoVideoOpensTheNoticeOverTheOfferAndClosingItLeavesTheOfferOpen) {
  Press("VideoRewardPopup.OnClickWatch");
  EXPECT_TRUE(notice()->gameObject()->activeSelf());
  EXPECT_EQ(static_cast<NotifyPopup*>(notice())->text->text,
            "The video is not available now, please try it later!");
  StepSeconds(0.35);
  Press("NotifyPopup.Hide");  // the notice is on top: its button is the one found and hit
  StepSeconds(0.35);
  EXPECT_FALSE(notice()->gameObject()->activeSelf());
  EXPECT_TRUE(offer()->gameObject()->activeSelf());
}

TEST_F(VideoRewardTest, ARewardClosesTheOfferAndACancelLeavesItOpen) {
  network->rewardedReady = true;
  ads->Init(false);  // prepares the rewarded format on the fake network
  Press("VideoRewardPopup.OnClickWatch");
  ASSERT_EQ(network->rewardedShows, 1);
  ASSERT_TRUE(network->onRewardedClosed);
  network->onRewardedClosed();  // closed before the reward
  StepSeconds(0.35);
  EXPECT_TRUE(offer()->gameObject()->activeSelf());
  EXPECT_FALSE(notice()->gameObject()->activeSelf());

  Press("VideoRewardPopup.OnClickWatch");
  network->onEarned();
  network->onRewardedClosed();
  StepSeconds(0.35);
  EXPECT_FALSE(offer()->gameObject()->activeSelf());
}

}  // namespace
