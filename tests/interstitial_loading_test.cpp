// The interstitial loading cover over the real ad facade and sandbox: an ad already ready is
// shown in the cover's first frame; one that never gets ready makes the cover give up after 7 s.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "support/ads_fixture.h"
#include "ui/interstitial_loading_panel.h"

using namespace engine;

namespace {

class InterstitialLoadingTest : public AdsFixture {
 protected:
  InterstitialLoadingPanel* MakeCover() {
    GameObject* cover = engine().CreateObject("InterstitialLoadingPanel");
    GameObject* icon = engine().CreateObject("LoadingIcon", cover->transform());
    iconTransform = icon->transform();
    auto* panel = cover->AddComponent<InterstitialLoadingPanel>();
    cover->SetActive(false);
    return panel;
  }
  Transform* iconTransform = nullptr;
};

TEST_F(InterstitialLoadingTest, AnAdReadyAtTheStartIsShownInTheFirstFrame) {
  StartAdsReady();
  ASSERT_TRUE(ads().IsInterstitialAvailable());
  InterstitialLoadingPanel* cover = MakeCover();
  const size_t tasksBefore = engine().tasks().activeCount();
  cover->Show();
  EXPECT_TRUE(cover->gameObject()->activeSelf());
  EXPECT_EQ(engine().tasks().activeCount(), tasksBefore + 1);  // the time-out
  Step();
  EXPECT_FALSE(cover->gameObject()->activeSelf());
  Step(2);
  EXPECT_EQ(presenter().fullScreenShows(), 1);
  // Deactivation ended the time-out: nothing more happens at 7 s.
  EXPECT_EQ(engine().tasks().activeCount(), tasksBefore);
  presenter().CloseFullScreen();
  StepSeconds(8.0);
  EXPECT_EQ(presenter().fullScreenShows(), 1);
  EXPECT_FALSE(cover->gameObject()->activeSelf());
}

TEST_F(InterstitialLoadingTest, WithNoAdReadyTheCoverSpinsAndGivesUpAfterSevenSeconds) {
  CreateAds();  // never started: no ad will load
  InterstitialLoadingPanel* cover = MakeCover();
  ASSERT_TRUE(cover->loadingIcon);
  cover->Show();
  StepSeconds(0.25);
  // A quarter turn clockwise (negative about z).
  EXPECT_NEAR(iconTransform->localEulerAngles().z, 270.0f, 2.0f);
  StepSeconds(6.7);
  EXPECT_TRUE(cover->gameObject()->activeSelf());
  StepSeconds(0.1);
  EXPECT_FALSE(cover->gameObject()->activeSelf());
  StepSeconds(1.0);
  EXPECT_EQ(presenter().fullScreenShows(), 0);
}

}  // namespace
