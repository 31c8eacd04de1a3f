// The ad facade and the format controllers over the sandbox: interstitial pacing and reloads,
// the rewarded answers, the app-open rule on return to the foreground and its expiry.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"
#include "support/ads_fixture.h"
#include "support/analytics_events.h"

namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

class AdFlowTest : public AdsFixture {
 protected:
  // Closes the full-screen ad on screen and lets its events arrive.
  void CloseAd() {
    presenter().CloseFullScreen();
    Step(2);
  }
  // A fresh engine and ads service on a store that has seen no interstitial yet, for the next
  // case of a table.
  void Restart() {
    engine::Prefs::DeleteKey(AdManager::LastInterstitialKey);
    engine::Application::ResetClock();
    Boot();
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    adManager = nullptr;
    log_->Clear();
  }
  // Runs frames until `seconds` of frame time have passed: half-second frames, then the rest.
  void StepFrameTime(double seconds) {
    for (; seconds > 0.5; seconds -= 0.5) Step(1, 0.5);
    if (seconds > 0) Step(1, seconds);
  }
  void ReturnFromBackground() {
    engine().SetApplicationPaused(true);
    Step(5);
    engine().SetApplicationPaused(false);
    Step(2);
  }
};

TEST_F(AdFlowTest, InterstitialsArePacedByFrameTimeAndReloadAfterTheirClose) {
  StartAdsReady();
  ASSERT_TRUE(ads().IsInterstitialAvailable());
  size_t mark = Mark();
  ads().ShowInterstitial();
  Step(2);
  EXPECT_EQ(presenter().fullScreenShows(), 1);
  CloseAd();
  EXPECT_EQ(Since(mark),
            (Lines{"Showing interstitial ad.", "Interstitial ad full screen content opened.",
                   "Interstitial ad full screen content closed.", "Destroying interstitial ad.",
                   "Loading interstitial ad."}));
  EXPECT_EQ(ReadAnalyticsEvents("interstitial_impression").size(), 1u);

  // Ready again within the interval: skipped, and no load is asked for.
  StepSeconds(1.2);
  ASSERT_TRUE(ads().IsInterstitialAvailable());
  mark = Mark();
  ads().ShowInterstitial();
  Step(2);
  EXPECT_EQ(Since(mark), Lines{"Skip show interstitial by interval"});
  EXPECT_EQ(presenter().fullScreenShows(), 1);

  // The background does not count towards the interval.
  const float left = ads().remainingDelayShowInterstitial;
  engine().SetApplicationPaused(true);
  Step(600);
  engine().SetApplicationPaused(false);
  EXPECT_FLOAT_EQ(ads().remainingDelayShowInterstitial, left);

  Step(static_cast<int>(left) + 1, 1.0);
  ads().ShowInterstitial();
  Step(2);
  EXPECT_EQ(presenter().fullScreenShows(), 2);
  CloseAd();
  EXPECT_EQ(ReadAnalyticsEvents("interstitial_impression").size(), 2u);
}

TEST_F(AdFlowTest, ARelaunchWaitsOutTheIntervalOfTheLastRunsInterstitial) {
  // Wall-clock seconds from the interstitial to the relaunch, and the interval left at launch.
  struct Case {
    int wallSeconds;
    float left;
  } cases[] = {
      {60, 120.0f}, {179, 1.0f}, {181, 0.0f}, {-3600, 180.0f}};  // the last: a clock set back
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wallSeconds << " s of wall clock before the relaunch");
    engine::Prefs::DeleteKey(AdManager::LastInterstitialKey);
    engine::Application::ResetClock();
    Boot();  // a run of the game, on the same save store
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    adManager = nullptr;
    StartAdsReady();
    ads().ShowInterstitial();
    Step(2);
    EXPECT_EQ(presenter().fullScreenShows(), 1);
    CloseAd();

    engine::Application::AdvanceClock(std::chrono::seconds(c.wallSeconds));
    Boot();  // the next run
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    adManager = nullptr;
    CreateAds();
    EXPECT_NEAR(ads().remainingDelayShowInterstitial, c.left, 0.05f) << c.wallSeconds;
    StartAdsReady();
    EXPECT_TRUE(ads().IsInterstitialAvailable());
    const size_t mark = Mark();
    ads().ShowInterstitial();
    Step(2);
    const bool shown = c.left < 1.6f;  // the ads took 1.6 s to get ready
    EXPECT_EQ(presenter().fullScreenShows(), shown ? 1 : 0) << c.wallSeconds;
    if (!shown) {
      EXPECT_EQ(Since(mark), Lines{"Skip show interstitial by interval"}) << c.wallSeconds;
      // What is left runs down in frame time, as in any run.
      Step(static_cast<int>(ads().remainingDelayShowInterstitial) + 1, 1.0);
      ads().ShowInterstitial();
      Step(2);
      EXPECT_EQ(presenter().fullScreenShows(), 1) << c.wallSeconds;
    }
    CloseAd();
  }
}

TEST_F(AdFlowTest, TheNextInterstitialWaits180SecondsOfFrameTime) {
  // The interval comes from the shipped settings, or from the facade's own default where the
  // settings give none: 180 seconds either way.
  const std::string shippedPath = std::string(TRIPILE_TEST_ASSETS) + "/settings.json";
  std::ifstream file(shippedPath);
  nlohmann::json withoutInterval = nlohmann::json::parse(file);
  ASSERT_EQ(withoutInterval["ads"].erase("delayShowInterstitial"), 1u);
  struct Case {
    bool shippedSettings;
    double after;  // seconds of frame time since the first interstitial was shown
    bool shown;
  };
  for (const Case c : {Case{true, 179.9, false}, Case{true, 180.1, true}, Case{false, 179.9, false},
                       Case{false, 180.1, true}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.after << " s after an interstitial, "
                 << (c.shippedSettings ? "shipped settings" : "no interval in the settings"));
    if (c.shippedSettings)
      EXPECT_TRUE(engine::Settings::Load(shippedPath));
    else
      EXPECT_TRUE(engine::Settings::LoadFromString(withoutInterval.dump()));
    Restart();
    StartAdsReady();
    ads().ShowInterstitial();
    StepFrameTime(0.1);
    EXPECT_EQ(presenter().fullScreenShows(), 1);
    presenter().CloseFullScreen();
    StepFrameTime(c.after - 0.1);  // the reload answers within these seconds
    EXPECT_TRUE(ads().IsInterstitialAvailable());
    const size_t mark = Mark();
    ads().ShowInterstitial();
    Step(2);
    EXPECT_EQ(presenter().fullScreenShows(), c.shown ? 2 : 1);
    EXPECT_EQ(log_->Count("Skip show interstitial by interval"), c.shown ? 0 : 1);
    if (c.shown) {
      EXPECT_EQ(Since(mark).front(), "Showing interstitial ad.");
    }
  }
}

TEST_F(AdFlowTest, AnInterstitialRequestWithNoneReadyOnlyAsksForALoad) {
  StartAdsReady();
  ads().ShowInterstitial();
  CloseAd();
  ads().ShowInterstitial();  // the reload has not answered yet
  const size_t mark = Mark();
  ads().ShowInterstitial();
  EXPECT_EQ(Since(mark), Lines{"Loading interstitial ad."});
  StepSeconds(1.2);
  EXPECT_TRUE(ads().IsInterstitialAvailable());  // waits for the next request
  EXPECT_EQ(presenter().fullScreenShows(), 1);
}

TEST_F(AdFlowTest, RequestsBeforeTheSetUpShowNothingAndAnswerNotAvailable) {
  CreateAds();
  ads().ShowInterstitial();
  RewardedStatus got = RewardedStatus::UserCancel;
  ads().ShowRewarded([&](RewardedStatus s) { got = s; });
  EXPECT_EQ(got, RewardedStatus::AdNotAvailable);
  StepSeconds(3);
  EXPECT_EQ(presenter().fullScreenShows(), 0);
  EXPECT_TRUE(log_->lines().empty());
}

TEST_F(AdFlowTest, RewardedAnswers) {
  struct Case {
    const char* why;
    double closeAfter;  // seconds on screen; the reward comes at 5
    RewardedStatus expected;
  };
  for (const Case& c : {Case{"watched to the end", 5.5, RewardedStatus::UserEarnedReward},
                        Case{"closed early", 2.0, RewardedStatus::UserCancel}}) {
    SCOPED_TRACE(c.why);
    Restart();
    StartAdsReady();
    float granted = 0;
    ads().OnRewardGranted([&](float s) { granted += s; });
    std::vector<RewardedStatus> answers;
    int loadsBeforeAnswer = -1;
    ads().ShowRewarded([&](RewardedStatus s) {
      answers.push_back(s);
      loadsBeforeAnswer = log_->Count("Loading rewarded ad.");
    });
    EXPECT_TRUE(answers.empty());
    const size_t mark = Mark();
    StepSeconds(c.closeAfter);
    CloseAd();
    EXPECT_EQ(answers, std::vector<RewardedStatus>{c.expected});
    EXPECT_EQ(loadsBeforeAnswer, 2);  // the next load was asked for before the game heard
    const bool earned = c.expected == RewardedStatus::UserEarnedReward;
    EXPECT_EQ(granted, earned ? 30.0f : 0.0f);
    Lines expected = {"Rewarded ad full screen content opened."};
    if (earned) expected.push_back("Rewarded ad granted a reward: 30 seconds");
    for (const char* l : {"Rewarded ad full screen content closed.", "Destroying rewarded ad.",
                          "Loading rewarded ad."})
      expected.push_back(l);
    EXPECT_EQ(Since(mark), expected);
    EXPECT_TRUE(ReadAnalyticsEvents("interstitial_impression")
                    .empty());  // rewarded impressions send nothing
  }
}

TEST_F(AdFlowTest, ARewardedRequestWithNoneReadyAnswersInsideTheCallAndAsksForALoad) {
  StartAdsReady();
  ads().ShowRewarded(nullptr);
  StepSeconds(6.5);  // shown and closed; the reload is pending
  std::vector<RewardedStatus> answers;
  const size_t mark = Mark();
  ads().ShowRewarded([&](RewardedStatus s) { answers.push_back(s); });
  EXPECT_EQ(answers, std::vector<RewardedStatus>{RewardedStatus::AdNotAvailable});
  // A load is pending already, and the adapter refuses only while an ad is ready.
  EXPECT_EQ(Since(mark), Lines{"Loading rewarded ad."});
}

TEST_F(AdFlowTest, WithRewardedSwitchedOffTheRequestIsNeverAnswered) {
  engine::Settings::Set("ads.enableRewarded", "false");
  StartAdsReady();
  EXPECT_FALSE(admob().admobRewarded);
  int answers = 0;
  ads().ShowRewarded([&](RewardedStatus) { ++answers; });
  StepSeconds(20);
  EXPECT_EQ(answers, 0);
}

TEST_F(AdFlowTest, ARewardedAdThatFailsToOpenAnswersNotAvailableOnce) {
  engine::Settings::Set("ads.sandbox.failShows", "true");
  StartAdsReady();
  float granted = 0;
  ads().OnRewardGranted([&](float s) { granted += s; });
  std::vector<RewardedStatus> answers;
  ads().ShowRewarded([&](RewardedStatus s) { answers.push_back(s); });
  StepSeconds(10);
  EXPECT_EQ(answers, std::vector<RewardedStatus>{RewardedStatus::AdNotAvailable});
  EXPECT_EQ(granted, 0.0f);
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error),
            Lines{"Rewarded ad failed to open full screen content with error : Code: 4, Message: "
                  "The ad failed to open "
                  "(ads.sandbox.failShows is set)."});
}

class AppOpenTest : public AdFlowTest {
 protected:
  void SetUp() override {
    AdFlowTest::SetUp();
    engine::Settings::Set("ads.enableAppOpenAd", "true");
    StartAdsReady();
  }
};

TEST_F(AppOpenTest, AReturnShowsAnAppOpenAdOnlyMoreThanThreeMinutesAfterTheLastFullScreenAd) {
  ASSERT_TRUE(admob().admobAppOpenAd);
  ReturnFromBackground();  // the first minutes of a run
  EXPECT_EQ(log_->Count("Show app open ad on foreground"), 0);

  ads().ShowInterstitial();
  CloseAd();
  engine::Application::AdvanceClock(2min);
  ReturnFromBackground();
  EXPECT_EQ(log_->Count("Show app open ad on foreground"), 0);
  EXPECT_EQ(presenter().fullScreenShows(), 1);

  engine::Application::AdvanceClock(2min);
  const size_t mark = Mark();
  ReturnFromBackground();
  EXPECT_EQ(Since(mark), (Lines{"Show app open ad on foreground", "Showing app open ad.",
                                "App open ad full screen content opened."}));
  EXPECT_EQ(presenter().lastFullScreen().format, engine::ads::AdFormat::AppOpen);
  const auto shownAt = admob().lastShowFullScreenAd;
  EXPECT_LE(engine::Application::Now() - shownAt, 1s);

  // It reloads itself on close.
  const size_t closeMark = Mark();
  CloseAd();
  EXPECT_EQ(Since(closeMark), (Lines{"App open ad full screen content closed.",
                                     "Destroying app open ad.", "Loading app open ad."}));

  // Four minutes later by the wall clock, before the reload has answered (no frames ran): none
  // is ready, so the controller says so and asks for one.
  engine::Application::AdvanceClock(4min);
  const size_t notReady = Mark();
  ReturnFromBackground();
  EXPECT_EQ(Since(notReady), (Lines{"Show app open ad on foreground",
                                    "App open ad is not ready yet.", "Loading app open ad."}));
  EXPECT_TRUE(ReadAnalyticsEvents("interstitial_impression").size() ==
              1u);  // app-open sends nothing
}

TEST_F(AppOpenTest, AnAdLoadedFourHoursAgoHasExpired) {
  engine::Application::AdvanceClock(4h);
  const size_t mark = Mark();
  ads().ShowAppOpenAdIfAvailable();
  EXPECT_EQ(Since(mark), Lines{"App open ad is not ready yet."});
  ReturnFromBackground();
  EXPECT_EQ(Since(mark), (Lines{"App open ad is not ready yet.", "Show app open ad on foreground",
                                "App open ad is not ready yet.", "Destroying app open ad.",
                                "Loading app open ad."}));
  EXPECT_EQ(presenter().fullScreenShows(), 0);
  StepSeconds(1.2);
  ads().ShowAppOpenAdIfAvailable();
  Step(2);
  EXPECT_EQ(presenter().fullScreenShows(), 1);
}

TEST_F(AdFlowTest, WithTheAppOpenFormatOffReturnsNeverShowAnything) {
  StartAdsReady();
  engine::Application::AdvanceClock(10min);
  ReturnFromBackground();
  ads().ShowAppOpenAdIfAvailable();
  Step(2);
  EXPECT_EQ(log_->Count("Show app open ad on foreground"), 0);
  EXPECT_EQ(presenter().fullScreenShows(), 0);
}

}  // namespace

namespace {

TEST_F(AdFlowTest, AFacadeWithoutAnAdapterSaysSoOnceAndDropsItsRequests) {
  engine::GameObject* go = engine().CreateObject("LonelyAdManager");
  AdManager* lonely = go->AddComponent<AdManager>([](AdManager& m) { m.enableRewarded = true; });
  Step();
  lonely->Init(false);
  lonely->ShowInterstitial();
  RewardedStatus got = RewardedStatus::UserCancel;
  lonely->ShowRewarded([&](RewardedStatus s) { got = s; });
  EXPECT_EQ(got, RewardedStatus::AdNotAvailable);
  EXPECT_FALSE(lonely->IsInterstitialAvailable());
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error),
            std::vector<std::string>{
                "AdManager on \"LonelyAdManager\" has no ad network adapter (IAdNetwork) on its "
                "object; ad requests are dropped"});
}

}  // namespace
