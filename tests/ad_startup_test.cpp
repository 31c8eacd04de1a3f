// Ad network start-up: consent kept or asked, no network, initialisation failures, the review
// rating, and the facade's set-up of the formats.
#include <gtest/gtest.h>

#include "engine/app/settings.h"
#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/consent_information.h"
#include "sdk/ads/mobile_ads.h"
#include "support/ads_fixture.h"

namespace {

using engine::ads::ConsentStatus;
using Lines = std::vector<std::string>;

class AdStartupTest : public AdsFixture {};

// With consent kept, Init starts initialisation inside the call instead of waiting for the
// refresh. The refresh answers later, and its "consent updated" line falls after "Initializing".
// Only one "Initializing" line may appear, so the refresh's completion has to notice that a start
// is already under way.
TEST_F(AdStartupTest, ConsentFromAnEarlierRunStartsAtOnceAndTheRefreshStartsNothingMore) {
  KeepConsent(ConsentStatus::Obtained);
  CreateAds();
  const size_t mark = Mark();
  ads().Init(false);
  // The optional has three states: empty means not started, false means under way, true means
  // complete. No frame has been stepped yet, so false here proves that Init itself began the work.
  EXPECT_EQ(AdmobManager::isInitialized(), std::optional<bool>(false));  // under way inside Init
  StepSeconds(1.6);
  // The whole list is compared, so an extra or a missing line fails as surely as a wrong order.
  // The formats are requested as banner, interstitial, rewarded, only after initialisation
  // completes, and their loads answer in that same order.
  EXPECT_EQ(Since(mark), (Lines{
                             "Google Mobile Ads gathering consent.",
                             "Gathering consent.",
                             "Google Mobile Ads Initializing.",
                             "Google Mobile Ads consent updated: Obtained",
                             "Adapter com.google.android.gms.ads.MobileAds is Ready",
                             "Google Mobile Ads initialization complete.",
                             "Creating banner view.",
                             "Loading banner ad.",
                             "Showing banner view.",
                             "Loading interstitial ad.",
                             "Loading rewarded ad.",
                             "Banner view loaded",
                             "Interstitial ad loaded",
                             "Rewarded ad loaded",
                         }));
  EXPECT_EQ(AdmobManager::isInitialized(), std::optional<bool>(true));
  EXPECT_TRUE(admob().admobBanner && admob().admobInterstitial && admob().admobRewarded);
  EXPECT_FALSE(admob().admobAppOpenAd);  // off unless the settings switch it on
  EXPECT_TRUE(engine::ads::MobileAds::raiseAdEventsOnMainThread());
  EXPECT_TRUE(presenter().bannerVisible());
  EXPECT_EQ(presenter().lastBanner().unitId, "sandbox/android/banner");
}

TEST_F(AdStartupTest, AFirstRunAsksForConsentAndStartsOnlyOnceTheUserHasAnswered) {
  struct Case {
    const char* answer;
    bool starts;
    const char* status;
  };
  // Declining is still an answer: the status becomes Obtained and the ads start, just as with
  // consent. Only putting the form away leaves the status at Required and holds the start back.
  for (const Case& c : {Case{"consent", true, "Obtained"}, Case{"decline", true, "Obtained"},
                        Case{"dismiss", false, "Required"}}) {
    SCOPED_TRACE(c.answer);
    Boot();
    // Consent, sandbox and initialisation state are reached through their classes, not through an
    // object of this test, so each case clears them itself. Without this the "consent" case would
    // leave initialisation at true, and the "dismiss" case expects it empty.
    engine::ads::ConsentInformation::Reset();
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    log_->Clear();
    // A string setting carries its own quotation marks inside the value, while the numbers and
    // booleans set elsewhere in these tests go without.
    engine::Settings::Set("ads.sandbox.consentAnswer", std::string("\"") + c.answer + "\"");
    adManager = nullptr;
    CreateAds();
    const size_t mark = Mark();
    ads().Init(false);
    // Half a second is enough for the form to appear but not for its answer. The next 3 seconds
    // let the sandbox give the configured answer by itself, with no call from the test.
    StepSeconds(0.5);
    EXPECT_TRUE(presenter().isConsentFormShowing());
    EXPECT_EQ(log_->Count("Google Mobile Ads Initializing."), 0);
    StepSeconds(3);
    EXPECT_EQ(presenter().consentFormShows(), 1);
    const std::string updated = std::string("Google Mobile Ads consent updated: ") + c.status;
    if (c.starts) {
      EXPECT_TRUE(InOrder(
          mark, {"Google Mobile Ads gathering consent.", "Gathering consent.", updated,
                 "Google Mobile Ads Initializing.", "Google Mobile Ads initialization complete.",
                 "Loading interstitial ad."}));
      EXPECT_EQ(AdmobManager::isInitialized(), std::optional<bool>(true));
    } else {
      // The updated line is logged for a dismissal too, with the status Required, so that line
      // alone does not mean the ads may start.
      EXPECT_TRUE(InOrder(mark, {"Gathering consent.", updated}));
      EXPECT_EQ(log_->Count("Google Mobile Ads Initializing."), 0);
      EXPECT_FALSE(AdmobManager::isInitialized().has_value());
      EXPECT_FALSE(admob().admobInterstitial);
    }
  }
}

TEST_F(AdStartupTest, WithoutANetworkOnTheFirstRunAdsStayOffAndRequestsGetNothing) {
  engine::Settings::Set("ads.sandbox.networkAvailable", "false");
  CreateAds();
  ads().Init(false);
  StepSeconds(5);
  const std::string why = "No network connection: the consent information could not be updated";
  // One failure is logged twice with the same reason, first by the consent update and then by the
  // gathering that called it. Comparing every error line also shows that nothing further was tried
  // and failed.
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error),
            (Lines{"ConsentInformation.Update error: " + why,
                   "Failed to gather consent with error: " + why}));
  EXPECT_EQ(engine::ads::ConsentInformation::consentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(AdmobManager::isInitialized().has_value());

  int answers = 0;
  RewardedStatus got{};
  ads().ShowRewarded([&](RewardedStatus s) {
    ++answers;
    got = s;
  });
  // No frame is stepped between ShowRewarded and this check, so the callback must run inside the
  // call, and exactly once. The count also shows that the status below was really delivered and is
  // not just its initial value.
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(got, RewardedStatus::AdNotAvailable);
  ads().ShowInterstitial();
  // Half a minute more shows that neither the refused requests nor passing time sets off a late
  // start or a late ad.
  StepSeconds(30);
  EXPECT_EQ(presenter().fullScreenShows(), 0);
  EXPECT_EQ(log_->Count("Google Mobile Ads Initializing."), 0);
}

TEST_F(AdStartupTest, AFailedInitialisationReturnsToNotStartedAndTheConsentCompletionMayRetry) {
  struct Case {
    const char* why;
    double consentDelay;  // the refresh answers after the failure, or before it
    bool retried;
  };
  // Kept consent starts initialisation at once, and its single configured failure falls between
  // 0.1 and 0.6 seconds. A refresh answering at 0.6 finds the state back at not started and begins
  // a second attempt, which succeeds: two "Initializing" lines. A refresh answering at 0.1 finds
  // the first attempt still under way and does nothing, and no later event retries after the
  // failure: one line.
  for (const Case& c :
       {Case{"refresh answers later", 0.6, true}, Case{"refresh answers first", 0.1, false}}) {
    SCOPED_TRACE(c.why);
    Boot();
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    engine::Settings::Set("ads.sandbox.initFailCount", "1");
    engine::Settings::Set("ads.sandbox.consentUpdateDelay", std::to_string(c.consentDelay));
    KeepConsent(ConsentStatus::Obtained);
    adManager = nullptr;
    CreateAds();
    log_->Clear();
    ads().Init(false);
    StepSeconds(3);
    EXPECT_EQ(log_->Count("Google Mobile Ads initialization failed."), 1);
    EXPECT_EQ(log_->Texts(engine::LogLevel::Error),
              Lines{"Google Mobile Ads initialization failed."});
    EXPECT_EQ(log_->Count("Google Mobile Ads Initializing."), c.retried ? 2 : 1);
    // After the failure the state goes back to empty, not to false. A false left behind would look
    // like a start under way and would block the retry. The interstitial object exists only where
    // the retry completed.
    EXPECT_EQ(AdmobManager::isInitialized().has_value(), c.retried);
    EXPECT_EQ(static_cast<bool>(admob().admobInterstitial), c.retried);
  }
}

TEST_F(AdStartupTest, UnderReviewThePgRatingIsSetBeforeAnyConsentLineAndLimitsEveryRequest) {
  StartAdsReady(true);
  const Lines lines = log_->Texts();
  ASSERT_GE(lines.size(), 2u);
  // The rating has to be the very first line logged, ahead of consent gathering, because requests
  // made after that point are expected to carry it.
  EXPECT_EQ(lines[0], "Set MaxAdContentRating.PG");
  EXPECT_EQ(lines[1], "Google Mobile Ads gathering consent.");
  ASSERT_TRUE(admob().admobInterstitial->interstitialAd);
  // The rating is read from the ads that were loaded, not from the log, so this shows that it
  // travelled with each format's request.
  EXPECT_EQ(admob().admobInterstitial->interstitialAd->contentRating(),
            engine::ads::MaxAdContentRating::PG);
  EXPECT_EQ(admob().admobRewarded->rewardedAd->contentRating(),
            engine::ads::MaxAdContentRating::PG);
  EXPECT_EQ(admob().admobBanner->bannerView->contentRating(), engine::ads::MaxAdContentRating::PG);
}

TEST_F(AdStartupTest, NotUnderReviewNoRatingIsSet) {
  StartAdsReady(false);
  EXPECT_EQ(log_->Count("Set MaxAdContentRating.PG"), 0);
  EXPECT_EQ(admob().admobInterstitial->interstitialAd->contentRating(),
            engine::ads::MaxAdContentRating::Unspecified);
}

TEST_F(AdStartupTest, ABannerWhoseFirstLoadFailsIsNeverLoadedAgain) {
  engine::Settings::Set("ads.sandbox.failLoads", "true");
  StartAdsReady();
  // A minute passes after the failure, yet the counts below stay at one: neither the banner nor
  // the interstitial tries again by itself in that time.
  StepSeconds(60);
  EXPECT_EQ(log_->Count("Banner view failed to load an ad with error: Code: 3, Message: No fill "
                        "(ads.sandbox.failLoads is set)."),
            1);
  EXPECT_EQ(log_->Count("Loading banner ad."), 1);
  EXPECT_FALSE(presenter().bannerVisible());
  // The other formats' failed loads leave nothing held.
  EXPECT_FALSE(admob().admobInterstitial->interstitialAd);
  // The format object exists but holds no ad, so availability has to follow the held ad and not
  // the object.
  EXPECT_FALSE(ads().IsInterstitialAvailable());
  EXPECT_EQ(log_->Count("Interstitial ad failed to load an ad with error : Code: 3, Message: No "
                        "fill (ads.sandbox.failLoads is set)."),
            1);
}

TEST_F(AdStartupTest, EmptyUnitIdsFollowTheirFormatsGuards) {
  // The banner and rewarded formats stop before logging a load when their id is empty. The
  // interstitial has no such guard: its request goes out and comes back as an error with code 1.
  for (const char* key :
       {"ads.androidBannerId", "ads.androidInterstitialId", "ads.androidRewardedId"})
    engine::Settings::Set(key, "\"\"");
  StartAdsReady();
  EXPECT_EQ(log_->Count("Loading banner ad."), 0);    // never loads
  EXPECT_EQ(log_->Count("Loading rewarded ad."), 0);  // never loads
  EXPECT_EQ(log_->Count("Interstitial ad failed to load an ad with error : Code: 1, Message: "
                        "Invalid request: the "
                        "interstitial ad unit id is empty."),
            1);
}

}  // namespace

namespace {

using engine::ads::ConsentAnswer;
using engine::ads::ConsentInformation;

// The settings' PRIVACY CHOICES: the consent form again, whatever was answered before.
class PrivacyChoicesTest : public AdsFixture {
 protected:
  // Answers the reopened form and lets the answer arrive.
  void Answer(ConsentAnswer answer) {
    // A failed assertion here leaves only this helper, and the calling test runs on. The form is
    // answered on the first frame it is seen, which puts the test's answer ahead of the one the
    // sandbox gives by itself after a while.
    ASSERT_TRUE(RunUntilForm());
    presenter().AnswerConsentForm(answer);
    Step(3);
  }
  bool RunUntilForm() {
    // Waits at most 60 frames, so a form that never comes ends in false instead of an endless
    // loop. A form already on screen returns true without stepping.
    for (int i = 0; i < 60 && !presenter().isConsentFormShowing(); ++i) Step();
    return presenter().isConsentFormShowing();
  }
  // Shows an interstitial at once and says whether it was a personalised one.
  bool NextAdPersonalised() {
    // Clears the interval between interstitials, which would otherwise skip this show.
    ads().remainingDelayShowInterstitial = 0.0f;
    StepSeconds(1.2);  // the reload after the last close
    const int before = presenter().fullScreenShows();
    ads().ShowInterstitial();
    Step(2);
    // Without a new show, lastFullScreen would still describe the previous ad and the result would
    // be stale. The check is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(presenter().fullScreenShows(), before + 1);
    const bool personalised = presenter().lastFullScreen().personalized;
    presenter().CloseFullScreen();
    Step(2);
    return personalised;
  }
};

TEST_F(PrivacyChoicesTest, ANewAnswerIsKeptAndEveryLaterAdFollowsIt) {
  // The stored choice is 1 for personalised ads and 0 for not; the answers further down write the
  // same two values.
  engine::Prefs::SetInt(ConsentInformation::ChoiceKey, 1);
  StartAdsReady();
  EXPECT_TRUE(NextAdPersonalised());

  size_t mark = Mark();
  ads().ShowPrivacyOptionsForm();
  Answer(ConsentAnswer::DoNotConsent);
  EXPECT_TRUE(InOrder(mark, {"Showing privacy options form.", "Personalised ads: no",
                             "Google Mobile Ads consent updated: Obtained"}));
  // The default of -1 tells a missing key from a stored refusal, which is 0.
  EXPECT_EQ(engine::Prefs::GetInt(ConsentInformation::ChoiceKey, -1), 0);
  EXPECT_FALSE(NextAdPersonalised());

  // Dismissed: the kept answer stands. Asked again and given: personalised again.
  ads().ShowPrivacyOptionsForm();
  Answer(ConsentAnswer::Dismissed);
  EXPECT_EQ(engine::Prefs::GetInt(ConsentInformation::ChoiceKey, -1), 0);
  ads().ShowPrivacyOptionsForm();
  Answer(ConsentAnswer::Consent);
  EXPECT_EQ(engine::Prefs::GetInt(ConsentInformation::ChoiceKey, -1), 1);
  EXPECT_TRUE(NextAdPersonalised());
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error), Lines{});
}

TEST_F(PrivacyChoicesTest, AnAnswerGivenLaterStartsTheAdsThatWaitedForIt) {
  engine::Settings::Set("ads.sandbox.consentAnswer",
                        "\"dismiss\"");  // the first run's form put away
  CreateAds();
  ads().Init(false);
  StepSeconds(3.0);
  ASSERT_FALSE(AdmobManager::isInitialized().has_value());
  ASSERT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Required);

  const size_t mark = Mark();
  // The first form was dismissed, so nothing has started. The reopened form's answer must
  // therefore update the status and also begin the initialisation that Init left undone.
  ads().ShowPrivacyOptionsForm();
  Answer(ConsentAnswer::Consent);
  StepSeconds(1.6);
  EXPECT_EQ(AdmobManager::isInitialized(), std::optional<bool>(true));
  EXPECT_TRUE(InOrder(
      mark, {"Google Mobile Ads consent updated: Obtained", "Google Mobile Ads Initializing.",
             "Google Mobile Ads initialization complete.", "Interstitial ad loaded"}));
}

TEST_F(PrivacyChoicesTest, AFormThatCannotLoadSaysSoAndKeepsTheAnswer) {
  engine::Prefs::SetInt(ConsentInformation::ChoiceKey, 1);
  StartAdsReady();
  // The network goes only after the ads are ready, so the form's own load is the one thing that
  // fails. The stored choice and the status must both come through untouched.
  engine::Settings::Set("ads.sandbox.networkAvailable", "false");
  ads().ShowPrivacyOptionsForm();
  StepSeconds(0.5);
  EXPECT_FALSE(presenter().isConsentFormShowing());
  EXPECT_TRUE(
      log_->Contains("ConsentForm.ShowPrivacyOptionsForm error: No network connection: the consent "
                     "form could not be loaded"));
  EXPECT_EQ(engine::Prefs::GetInt(ConsentInformation::ChoiceKey, -1), 1);
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
}

}  // namespace
