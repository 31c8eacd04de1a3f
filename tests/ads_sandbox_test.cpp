// The ads sandbox: loads after their delay, show events in order, the reward countdown, failed
// shows, consent kept in the save store, initialisation failures and where events are raised.
#include <gtest/gtest.h>

#include <utility>

#include "engine/app/settings.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/consent_form.h"
#include "sdk/ads/consent_information.h"
#include "sdk/ads/headless_presenter.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/mobile_ads.h"
#include "sdk/ads/rewarded_ad.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine::ads;

class AdsSandboxTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Events are raised on the main thread, so the callbacks run while frames are stepped and the
    // tests can read the locals they fill between steps. It is set before each test because one
    // test below switches it off.
    MobileAds::SetRaiseAdEventsOnMainThread(true);
  }
  void TearDown() override {
    AdsSandbox::ResetForTesting();
    EngineFixture::TearDown();
  }
  // Returns null when the load fails, as the error itself is dropped. The callback writes to a
  // local by reference, so the 1.1 second wait must outlast the load, which takes about a second.
  std::shared_ptr<RewardedAd> LoadRewarded() {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("unit", {},
                     [&](std::shared_ptr<RewardedAd> a, const std::shared_ptr<LoadAdError>&) {
                       ad = std::move(a);
                     });
    StepSeconds(1.1);
    return ad;
  }
  // Records each event as a line of text, so that one comparison checks both which events came and
  // their order. The vector is held by reference and must outlive the events the ad raises.
  void Watch(FullScreenAd& ad, std::vector<std::string>& events) {
    ad.OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad.OnAdImpressionRecorded = [&] { events.push_back("impression"); };
    ad.OnAdPaid = [&](const AdValue& v) {
      events.push_back("paid " + std::to_string(v.valueMicros));
    };
    ad.OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad.OnAdFullScreenContentFailed = [&](const AdError& e) {
      events.push_back("failed " + e.ToString());
    };
  }
  // Asks the sandbox for its presenter on each call instead of keeping a pointer. It needs the
  // headless presenter to be in place.
  HeadlessPresenter& presenter() { return *AdsSandbox::headless(); }
};

TEST_F(AdsSandboxTest, LoadsAnswerAfterTheirDelayWithAnAdOrAnError) {
  struct Case {
    const char* why;
    std::string unitId;
    const char* key;
    std::string expectError;  // empty: an ad
  };
  const std::vector<Case> cases = {
      {"success", "unit", nullptr, ""},
      {"empty id", "", nullptr,
       "Code: 1, Message: Invalid request: the interstitial ad unit id is empty."},
      {"no network", "unit", "ads.sandbox.networkAvailable",
       "Code: 2, Message: Network error: no connection."},
      {"told to fail", "unit", "ads.sandbox.failLoads",
       "Code: 3, Message: No fill (ads.sandbox.failLoads is set)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Settings last from one case to the next, so both switches go back to their working values
    // before a case turns one of them.
    engine::Settings::Set("ads.sandbox.networkAvailable", "true");
    engine::Settings::Set("ads.sandbox.failLoads", "false");
    // The two switches fail in opposite directions: networkAvailable must become false, while
    // failLoads must become true.
    if (c.key)
      engine::Settings::Set(c.key,
                            std::string(c.key).ends_with("networkAvailable") ? "false" : "true");
    int answers = 0;
    std::shared_ptr<InterstitialAd> ad;
    std::shared_ptr<LoadAdError> err;
    InterstitialAd::Load(
        c.unitId, {},
        [&](const std::shared_ptr<InterstitialAd>& a, const std::shared_ptr<LoadAdError>& e) {
          ++answers;
          ad = a;
          err = e;
        });
    // The two waits pin the delay between 0.9 and 1.1 seconds. Failures keep to it as well: even
    // an empty id is not refused inside the call, so callers can count on a later answer.
    StepSeconds(0.9);
    EXPECT_EQ(answers, 0);
    StepSeconds(0.2);
    EXPECT_EQ(answers, 1);
    if (c.expectError.empty()) {
      ASSERT_TRUE(ad);
      EXPECT_TRUE(ad->CanShowAd());
    } else {
      EXPECT_FALSE(ad);
      ASSERT_TRUE(err);
      EXPECT_EQ(err->ToString(), c.expectError);
    }
  }
}

TEST_F(AdsSandboxTest, ARewardedAdWatchedToTheEndEarnsBeforeItCloses) {
  // The countdown ends at 5 seconds and the ad closes itself at 6, so the 7 seconds stepped below
  // cover both, with the reward first.
  engine::Settings::Set("ads.sandbox.rewardSeconds", "5");
  engine::Settings::Set("ads.sandbox.autoCloseSeconds", "6");
  engine::Settings::Set("ads.sandbox.rewardAmount", "30");
  engine::Settings::Set("ads.sandbox.rewardType", "\"seconds\"");
  auto ad = LoadRewarded();
  ASSERT_TRUE(ad);
  std::vector<std::string> events;
  Watch(*ad, events);
  ad->Show([&](const Reward& r) {
    events.push_back("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
  });
  // The ad is used up as soon as Show is called, before any frame is stepped.
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_TRUE(presenter().isFullScreenShowing());
  EXPECT_EQ(presenter().lastFullScreen().rewardSeconds, 5.0f);
  StepSeconds(7);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500",
                                              "reward 30 seconds", "closed"}));

  // Shown once only.
  ad->Show(nullptr);
  Step(2);
  EXPECT_EQ(events.back(), "failed Code: 2, Message: The ad has already been shown.");
}

TEST_F(AdsSandboxTest, ClosingBeforeTheCountdownEndsEarnsNothing) {
  auto ad = LoadRewarded();
  std::vector<std::string> events;
  Watch(*ad, events);
  ad->Show([&](const Reward&) { events.push_back("reward"); });
  StepSeconds(2);
  presenter().CloseFullScreen();
  // The ad was closed after 2 seconds, before the default countdown had ended. Ten more seconds
  // would let a countdown still running hand out its reward, so the list must still end with
  // "closed".
  StepSeconds(10);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500", "closed"}));
}

TEST_F(AdsSandboxTest, FailedShowsLeaveTheAdUnshowable) {
  engine::Settings::Set("ads.sandbox.failShows", "true");
  auto ad = LoadRewarded();
  std::vector<std::string> events;
  Watch(*ad, events);
  ad->Show(nullptr);
  Step(2);
  // A failed show raises the failed event alone, with no opened or closed around it. The ad is
  // spent all the same, so another try needs a new load.
  EXPECT_EQ(events,
            std::vector<std::string>{
                "failed Code: 4, Message: The ad failed to open (ads.sandbox.failShows is set)."});
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_FALSE(presenter().isFullScreenShowing());
}

TEST_F(AdsSandboxTest, ConsentIsRequiredAskedAndKeptAcrossRuns) {
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Unknown);
  std::vector<std::string> answers;
  // Turns both kinds of completion into text: "ok" when no error is passed, otherwise the error's
  // message.
  auto record = [&](std::optional<FormError> e) { answers.push_back(e ? e->message : "ok"); };
  ConsentInformation::Update({}, record);
  StepSeconds(0.3);
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());

  ConsentForm::LoadAndShowConsentFormIfRequired(record);
  StepSeconds(0.3);
  ASSERT_TRUE(presenter().isConsentFormShowing());
  presenter().AnswerConsentForm(ConsentAnswer::DoNotConsent);
  // The one entry is from the update. The form's own completion comes on the next frame, so code
  // that answers the form must not expect the new status straight after the call.
  EXPECT_EQ(answers.size(), 1u);  // never inside the presenter's call
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(engine::Prefs::GetInt(ConsentInformation::ChoiceKey, -1), 0);

  // The next run's update keeps the answer; no form is needed.
  ConsentInformation::Update({}, record);
  // Called before the update has answered. The status is already Obtained, so the form is not
  // needed and its show count stays at 1.
  ConsentForm::LoadAndShowConsentFormIfRequired(record);
  StepSeconds(0.5);
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(presenter().consentFormShows(), 1);

  // Offline: the update fails and the kept status stays.
  engine::Settings::Set("ads.sandbox.networkAvailable", "false");
  ConsentInformation::Update({}, record);
  StepSeconds(0.3);
  EXPECT_EQ(answers.back(), "No network connection: the consent information could not be updated");
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
}

TEST_F(AdsSandboxTest, InitialisationFailsTheSetNumberOfTimesThenReportsAdapters) {
  engine::Settings::Set("ads.sandbox.initFailCount", "1");
  std::vector<std::shared_ptr<const InitializationStatus>> answers;
  // Both calls are made before any frame is stepped and are answered in order. With a fail count
  // of 1 the first gets a null status, so a completion must check for null before reading
  // adapters.
  MobileAds::Initialize([&](auto s) { answers.push_back(s); });
  MobileAds::Initialize([&](auto s) { answers.push_back(s); });
  StepSeconds(0.3);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], nullptr);
  ASSERT_NE(answers[1], nullptr);
  auto* map = answers[1]->getAdapterStatusMap();
  ASSERT_EQ(map->size(), 1u);
  EXPECT_EQ(map->begin()->second.state, AdapterState::Ready);
}

TEST_F(AdsSandboxTest, EventsLeaveTheMainThreadUnlessAskedNotTo) {
  for (bool onMain : {false, true}) {
    SCOPED_TRACE(onMain ? "events on the main thread" : "events on the platform's thread");
    MobileAds::SetRaiseAdEventsOnMainThread(onMain);
    // Starts as the opposite of the expected value, so a callback that never runs fails the check
    // too.
    bool answeredOnMain = !onMain;
    RewardedAd::Load("unit", {},
                     [&](auto, auto) { answeredOnMain = engine::MainThreadQueue::IsMainThread(); });
    StepSeconds(1.1);
    EXPECT_EQ(answeredOnMain, onMain);
  }
}

TEST_F(AdsSandboxTest, ABannerAppearsOnceLoadedAndShownAtTheBottomAtFullWidth) {
  const AdSize size =
      AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  // FullWidth is resolved to a real width, here 540, and the height is worked out with it.
  EXPECT_EQ(size.width, 540);
  EXPECT_EQ(size.height, 84);
  auto banner = std::make_shared<BannerView>("unit", size, AdPosition::Bottom);
  int loaded = 0, impressions = 0;
  banner->OnBannerAdLoaded = [&] { ++loaded; };
  banner->OnAdImpressionRecorded = [&] { ++impressions; };
  banner->LoadAd({});
  // Show before the load has finished is remembered: nothing is visible yet, and the banner
  // appears and records its impression once loaded, without a second Show.
  banner->Show();
  EXPECT_FALSE(presenter().bannerVisible());
  StepSeconds(1.1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(impressions, 1);
  EXPECT_TRUE(presenter().bannerVisible());
  EXPECT_EQ(presenter().lastBanner().position, AdPosition::Bottom);
  banner->Hide();
  EXPECT_FALSE(presenter().bannerVisible());
  // Shown again first, so that the last check proves Destroy removes a visible banner and not one
  // already hidden.
  banner->Show();
  banner->Destroy();
  EXPECT_FALSE(presenter().bannerVisible());
}

}  // namespace
