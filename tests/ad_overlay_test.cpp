// The ads sandbox's in-game overlay: the full-screen ad card with its close button covering the
// game, the rewarded countdown, the consent dialog's two answers and the banner strip.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/app/settings.h"
#include "engine/core/time.h"
#include "engine/platform/sdl_platform.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "sdk/ads/ad_overlay_view.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/ui_ad_presenter.h"
#include "support/ads_fixture.h"
#include "support/gl_required.h"
#include "support/run_binary.h"

namespace {

using namespace engine::ads;

class AdOverlayTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    if (pixels) {
      engine::PlatformConfig pc;
      pc.headless = true;
      pc.wantPixels = true;
      platform = engine().AddSystem(std::make_unique<engine::SdlPlatform>(engine(), pc));
      REQUIRE_GL(platform->Init() && platform->hasGL());
    }
    ui = engine().AddSystem(std::make_unique<engine::UISystem>(engine()));
    presenter = std::make_shared<UiAdPresenter>(false);
    AdsSandbox::SetPresenter(presenter);
    // A game button under the overlay, to show that the overlay takes the taps.
    engine::Canvas* game = engine::UIFactory::CreateCanvas(engine(), "GameCanvas");
    engine::Button* b =
        engine::UIFactory::CreateButton(game->transform(), "Under", "UNDER", {1080, 1920});
    b->Bind("Game.OnClickUnder", [this] { ++gameTaps; });
  }
  void Click(const char* handler) {
    ASSERT_TRUE(ui->ClickButton(handler)) << handler;
    Step(3);
  }
  bool pixels = false;  // a real GL context, drawn under the UI
  engine::SdlPlatform* platform = nullptr;
  engine::UISystem* ui = nullptr;
  std::shared_ptr<UiAdPresenter> presenter;
  int gameTaps = 0;
};

TEST_F(AdOverlayTest, TheConsentDialogCoversTheGameAndKeepsTheAnswer) {
  CreateAds();
  ads().Init(false);
  StepSeconds(0.5);
  ASSERT_TRUE(presenter->view().isConsentFormShowing());
  EXPECT_FALSE(ui->FindButton("Game.OnClickUnder"));  // covered
  Click("AdOverlay.OnClickDoNotConsent");
  EXPECT_FALSE(presenter->view().isConsentFormShowing());
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(engine::Prefs::GetInt(ConsentInformation::ChoiceKey, -1), 0);
  StepSeconds(2);
  EXPECT_TRUE(log_->Contains("Google Mobile Ads initialization complete."));
  EXPECT_EQ(gameTaps, 0);
}

TEST_F(AdOverlayTest, AFullScreenAdCoversTheGameUntilItsCloseButtonIsPressed) {
  StartAdsReady(true);
  ads().ShowInterstitial();
  Step(2);
  AdOverlayView& view = presenter->view();
  ASSERT_TRUE(view.isFullScreenShowing());
  EXPECT_EQ(view.formatLabel->text, "Interstitial ad");
  EXPECT_EQ(view.unitLabel->text, "sandbox/android/interstitial");
  EXPECT_EQ(view.ratingLabel->text, "Non-personalised · Rated PG");  // no consent answer kept
  EXPECT_FALSE(ui->FindButton("Game.OnClickUnder"));
  StepSeconds(30);  // nobody closes it but the player
  EXPECT_TRUE(view.isFullScreenShowing());
  Click("AdOverlay.OnClickClose");
  EXPECT_FALSE(view.isFullScreenShowing());
  EXPECT_TRUE(log_->Contains("Interstitial ad full screen content closed."));
  EXPECT_TRUE(ui->FindButton("Game.OnClickUnder"));
  EXPECT_EQ(gameTaps, 0);
}

TEST_F(AdOverlayTest, TheRewardedCardCountsDownToTheReward) {
  StartAdsReady();
  RewardedStatus got = RewardedStatus::AdNotAvailable;
  ads().ShowRewarded([&](RewardedStatus s) { got = s; });
  Step(2);
  AdOverlayView& view = presenter->view();
  EXPECT_EQ(view.countdownLabel->text, "Reward in 5 s");
  StepSeconds(2);
  EXPECT_EQ(view.countdownLabel->text, "Reward in 3 s");
  StepSeconds(3.2);
  EXPECT_EQ(view.countdownLabel->text, "Reward earned!");
  Click("AdOverlay.OnClickClose");
  EXPECT_EQ(got, RewardedStatus::UserEarnedReward);
}

TEST_F(AdOverlayTest, TheBannerStripSitsAtTheBottomAtTheBannersHeight) {
  StartAdsReady();
  AdOverlayView& view = presenter->view();
  ASSERT_TRUE(view.banner->activeSelf());
  const engine::UIRect r = engine::RectTransform::RectOf(view.banner.get());
  auto* canvas = engine::RectTransform::RootCanvasOf(view.banner.get());
  EXPECT_NEAR(r.height * canvas->scaleFactor(), 84.0f, 0.5f);  // pixels: 540 / 6.4
  EXPECT_NEAR(r.width * canvas->scaleFactor(), 540.0f, 0.5f);
  admob().admobBanner->HideAd();
  EXPECT_FALSE(view.banner->activeSelf());
}

// On real GL (offscreen): the dark screen, the card with its title and the pink close button.
// The PNG is written to the test's temporary folder; TRIPILE_KEEP_AD_OVERLAY_SHOT=<file> keeps a
// copy, worth a look.
// Mesa's EGL driver keeps allocations until the process ends: the GL context's lifetime is left
// out of leak checking, as in the UI's own screenshot test.
class AdOverlayPixelTest : public AdOverlayTest {
 protected:
  AdOverlayPixelTest() { pixels = true; }
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    AdOverlayTest::SetUp();
  }
  void TearDown() override {
    AdOverlayTest::TearDown();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
};

TEST_F(AdOverlayPixelTest, TheCardIsDrawnOverADarkenedScreen) {
  TempDir dir;
  const std::string path = dir.path + "/ad_overlay.png";
  ui->SetRenderingEnabled(true);
  StartAdsReady(true);
  platform->RequestScreenshot(path, engine::Time::frameCount() + 4);
  ads().ShowInterstitial();
  Step(6);
  int w = 0, h = 0, n = 0;
  KeepFileIfAsked("TRIPILE_KEEP_AD_OVERLAY_SHOT", path);
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << "no screenshot at " << path;
  auto at = [&](int x, int y) {  // screen pixels, origin bottom-left
    const unsigned char* c = &data[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return glm::ivec3(c[0], c[1], c[2]);
  };
  const glm::ivec3 corner = at(10, h - 10), card = at(100, h / 2), bannerRow = at(40, 20);
  EXPECT_LT(corner.x + corner.y + corner.z, 60) << "darkened screen";
  EXPECT_GT(card.x + card.y + card.z, 700) << "light card";
  EXPECT_LT(bannerRow.x + bannerRow.y + bannerRow.z, 100) << "the banner is under the dark screen";
  engine::Button* close = ui->FindButton("AdOverlay.OnClickClose").button;
  ASSERT_NE(close, nullptr);
  const glm::vec2 c = close->rectTransform()->ScreenCenter();
  const glm::ivec3 face = at(static_cast<int>(c.x) - 80, static_cast<int>(c.y) + 10);
  EXPECT_GT(face.x, face.y + 60) << "pink close button";
  stbi_image_free(data);
}

}  // namespace
