/*
 * Drives the Google Mobile Ads SDK for AdManager: consent first, then SDK start-up, then one
 * component per ad format. Init may start the SDK at once on consent already held, and asks for
 * consent in either case; both paths meet in InitializeGoogleMobileAds, which lets only one start
 * through. Completion calls initCompletedCallback, after which the Init method of a format has to
 * run before its load, show and handler methods have any effect. Each full-screen format stamps
 * lastShowFullScreenAd before showing, and the return to the foreground reads that stamp.
 */
#include "services/ad_network_adapter.h"

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "sdk/ads/consent_form.h"
#include "sdk/ads/mobile_ads.h"

using engine::Log;
namespace ads = engine::ads;

// Starting the stamp at the present time keeps an app open ad from showing on a resume within
// AppOpenWindow of creation.
AdmobManager::AdmobManager() : lastShowFullScreenAd(engine::Application::Now()) {}

// A copy is a new adapter: the ids travel, the controllers and callbacks do not.
AdmobManager::AdmobManager(const AdmobManager& o)
    : ComponentOf(o),
      androidBannerId(o.androidBannerId),
      androidInterstitialId(o.androidInterstitialId),
      androidRewardedId(o.androidRewardedId),
      androidAppOpenAdId(o.androidAppOpenAdId),
      iOSBannerId(o.iOSBannerId),
      iOSInterstitialId(o.iOSInterstitialId),
      iOSRewardedId(o.iOSRewardedId),
      iOSAppOpenAdId(o.iOSAppOpenAdId),
      amazonBannerId(o.amazonBannerId),
      amazonInterstitialId(o.amazonInterstitialId),
      amazonRewardedId(o.amazonRewardedId),
      amazonAppOpenAdId(o.amazonAppOpenAdId),
      lastShowFullScreenAd(engine::Application::Now()) {}

void AdmobManager::ApplySettings() {
  struct Field {
    const char* key;
    std::string* value;
  };
  // Pairs each settings key with the address of its member, so one loop can read and write them
  // all; a new id needs a new row here.
  const Field fields[] = {
      {"ads.androidBannerId", &androidBannerId},
      {"ads.androidInterstitialId", &androidInterstitialId},
      {"ads.androidRewardedId", &androidRewardedId},
      {"ads.androidAppOpenAdId", &androidAppOpenAdId},
      {"ads.iOSBannerId", &iOSBannerId},
      {"ads.iOSInterstitialId", &iOSInterstitialId},
      {"ads.iOSRewardedId", &iOSRewardedId},
      {"ads.iOSAppOpenAdId", &iOSAppOpenAdId},
      {"ads.amazonBannerId", &amazonBannerId},
      {"ads.amazonInterstitialId", &amazonInterstitialId},
      {"ads.amazonRewardedId", &amazonRewardedId},
      {"ads.amazonAppOpenAdId", &amazonAppOpenAdId},
  };
  // The current value is passed as the fallback, so a key missing from the settings changes
  // nothing.
  for (const Field& f : fields) *f.value = engine::Settings::String(f.key, *f.value);
}

// ---- start-up and consent ------------------------------------------------------------------

void AdmobManager::Init(bool isInReview) {
  ads::MobileAds::SetiOSAppPauseOnBackground(true);
  // The ad callbacks touch components and game state, so they have to arrive on the main thread.
  ads::MobileAds::SetRaiseAdEventsOnMainThread(true);
  // The content rating is set before the SDK can start below, so it already holds for the first ad
  // request.
  if (isInReview) {
    ads::RequestConfiguration config;
    config.maxAdContentRating = ads::MaxAdContentRating::PG;
    ads::MobileAds::SetRequestConfiguration(config);
    Log::Info("Set MaxAdContentRating.PG");
  }
  // Consent kept from an earlier run allows the SDK to start without waiting for the update. The
  // consent request follows regardless, and its own start attempt then finds _isInitialized set
  // and returns.
  if (CanRequestAds()) InitializeGoogleMobileAds();
  InitializeGoogleMobileAdsConsent();
}

bool AdmobManager::CanRequestAds() const { return ads::ConsentInformation::CanRequestAds(); }

void AdmobManager::InitializeGoogleMobileAdsConsent() {
  Log::Info("Google Mobile Ads gathering consent.");
  // The consent answer may come after this component is destroyed; the Ref then tests false and
  // the answer is dropped.
  engine::Ref<AdmobManager> self(this);
  GatherConsent([self](const std::string& error) {
    if (self) self->OnConsentGathered(error);
  });
}

// Calls onComplete with an empty string for success and with the error's message for failure. The
// steps are nested because each starts from the previous one's callback, and each path ends after
// a single answer. The lambdas copy onComplete, since they can outlive this call.
void AdmobManager::GatherConsent(const ActionOf<std::string>& onComplete) {
  Log::Info("Gathering consent.");
  ads::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  ads::ConsentInformation::Update(request, [onComplete](std::optional<ads::FormError> updateError) {
    if (updateError) {
      Log::Error("ConsentInformation.Update error: " + updateError->message);
      ActionUtils::Execute(onComplete, updateError->message);
      return;
    }
    // When ads may already be requested there is nothing to ask the player, so the form step is
    // skipped.
    if (ads::ConsentInformation::CanRequestAds()) {
      ActionUtils::Execute(onComplete, std::string());
      return;
    }
    ads::ConsentForm::LoadAndShowConsentFormIfRequired(
        [onComplete](std::optional<ads::FormError> formError) {
          if (formError) {
            Log::Error("ConsentForm.LoadAndShowConsentFormIfRequired error: " + formError->message);
            ActionUtils::Execute(onComplete, formError->message);
            return;
          }
          ActionUtils::Execute(onComplete, std::string());
        });
  });
}

void AdmobManager::OnConsentGathered(const std::string& error) {
  if (!error.empty())
    Log::Error("Failed to gather consent with error: " + error);
  else
    Log::Info(std::string("Google Mobile Ads consent updated: ") +
              ads::ConsentStatusName(ads::ConsentInformation::consentStatus()));
  // Tested after an error as well: a failed update does not by itself withdraw consent given
  // earlier, so ads can still start.
  if (CanRequestAds()) InitializeGoogleMobileAds();
}

void AdmobManager::InitializeGoogleMobileAds() {
  // Has three states: no value means not started, false means in progress and true means ready.
  // Either value blocks another start; only a failure empties it again.
  if (_isInitialized.has_value()) return;
  // Set before the task starts, because the coroutine suspends and a second call in the meantime
  // must find the start already claimed.
  _isInitialized = false;
  StartTask(InitializeGoogleMobileAdsCoroutine());
}

engine::Task AdmobManager::InitializeGoogleMobileAdsCoroutine() {
  // CheckAtt suspends until the next frame, so the SDK is not initialized within the call that
  // asked for it.
  co_await CheckAtt();
  Log::Info("Google Mobile Ads Initializing.");
  engine::Ref<AdmobManager> self(this);
  // _isInitialized belongs to the class and not to one adapter, so the outcome is recorded even if
  // this adapter has been destroyed by the time it arrives.
  ads::MobileAds::Initialize(
      [self](const std::shared_ptr<const ads::InitializationStatus>& status) {
        if (self) {
          self->OnInitializationComplete(status.get());
        } else if (!status) {
          _isInitialized.reset();  // the adapter went; a later one may start again
        } else {
          // The SDK is running even though its adapter is gone, so a later one must not start it
          // again.
          _isInitialized = true;
        }
      });
}

engine::Task AdmobManager::CheckAtt() { co_await engine::NextFrame(); }

void AdmobManager::OnInitializationComplete(const ads::InitializationStatus* status) {
  if (!status) {
    Log::Error("Google Mobile Ads initialization failed.");
    // Emptied, not set to false, since false would read as a start still in progress and block
    // every retry.
    _isInitialized.reset();
    return;
  }
  // The map may be null, in which case only the per-adapter log lines are left out.
  if (const auto* map = status->getAdapterStatusMap())
    for (const auto& [name, adapter] : *map)
      Log::Info("Adapter {0} is {1}", name, ads::AdapterStateName(adapter.state));
  Log::Info("Google Mobile Ads initialization complete.");
  _isInitialized = true;
  // Comes last, so code run by the callback already finds _isInitialized true. On failure it is
  // not called, and no format gets set up through it.
  if (initCompletedCallback) initCompletedCallback();
}

// Stamps the moment a full-screen ad opens, not when it closes, so AppOpenWindow is measured from
// the opening.
void AdmobManager::OnBeforeShowAd() { lastShowFullScreenAd = engine::Application::Now(); }

void AdmobManager::OnApplicationPause(bool paused) {
  if (paused) return;
  // A full-screen ad can itself send the app to the background and back; without the window,
  // returning from an interstitial would bring up an app open ad straight away. The test is
  // strict, so a resume exactly at the end of the window shows nothing.
  if (admobAppOpenAd && engine::Application::Now() > lastShowFullScreenAd + AppOpenWindow) {
    Log::Info("Show app open ad on foreground");
    admobAppOpenAd->ShowAd();
  }
}

bool AdmobManager::IsCoveringScreen() { return ads::MobileAds::IsCoveringApp(); }

void AdmobManager::ShowPrivacyOptionsForm() {
  Log::Info("Showing privacy options form.");
  engine::Ref<AdmobManager> self(this);
  ads::ConsentForm::ShowPrivacyOptionsForm([self](std::optional<ads::FormError> error) {
    if (error) {
      Log::Error("ConsentForm.ShowPrivacyOptionsForm error: " + error->message);
      // Both outcomes go through OnConsentGathered, so a player who allows ads here for the first
      // time gets the SDK started without a relaunch.
      if (self) self->OnConsentGathered(error->message);
      return;
    }
    Log::Info(std::string("Personalised ads: ") +
              (ads::ConsentForm::HasPersonalizedConsent() ? "yes" : "no"));
    if (self) self->OnConsentGathered("");
  });
}

// ---- formats -------------------------------------------------------------------------------

void AdmobManager::InitBanner() {
  admobBanner = gameObject()->AddComponent<AdmobBanner>();
  admobBanner->Init(bannerUnitId());
}

void AdmobManager::LoadBanner() {
  // An empty unit id means this format has no ad to ask for, so no request is made; a null
  // component means InitBanner has not run.
  if (!bannerUnitId().empty() && admobBanner) admobBanner->LoadAd();
}

void AdmobManager::ShowBanner() {
  if (admobBanner) admobBanner->ShowAd();
}

bool AdmobManager::IsInterstitialAvailable() {
  return admobInterstitial && admobInterstitial->IsInterstitialAvailable();
}

bool AdmobManager::IsRewardedAvailable() {
  return admobRewarded && admobRewarded->IsRewardedAvailable();
}

void AdmobManager::InitInterstitial() {
  admobInterstitial = gameObject()->AddComponent<AdmobInterstitial>();
  admobInterstitial->Init(interstitialUnitId());
  engine::Ref<AdmobManager> self(this);
  // The component reports just before it shows, so the stamp is set before the ad can cause a
  // pause and resume.
  admobInterstitial->OnBeforeShowAd([self] {
    if (self) self->OnBeforeShowAd();
  });
}

void AdmobManager::LoadInterstitial() {
  if (admobInterstitial) admobInterstitial->LoadAd();
}

void AdmobManager::InitRewarded() {
  admobRewarded = gameObject()->AddComponent<AdmobRewarded>();
  admobRewarded->Init(rewardedUnitId());
  engine::Ref<AdmobManager> self(this);
  admobRewarded->OnBeforeShowAd([self] {
    if (self) self->OnBeforeShowAd();
  });
}

void AdmobManager::LoadRewarded() {
  // A rewarded ad that is ready is kept rather than replaced, so repeated load requests cost
  // nothing.
  if (!rewardedUnitId().empty() && !IsRewardedAvailable() && admobRewarded) admobRewarded->LoadAd();
}

void AdmobManager::InitAppOpenAd() {
  admobAppOpenAd = gameObject()->AddComponent<AdmobAppOpenAd>();
  admobAppOpenAd->Init(appOpenAdUnitId());
  engine::Ref<AdmobManager> self(this);
  admobAppOpenAd->OnBeforeShowAd([self] {
    if (self) self->OnBeforeShowAd();
  });
}

void AdmobManager::LoadAppOpenAd() {
  if (admobAppOpenAd) admobAppOpenAd->LoadAd();
}

void AdmobManager::ShowAppOpenAdIfAvailable() {
  if (admobAppOpenAd) admobAppOpenAd->ShowAdIfAvailable();
}

void AdmobManager::ShowInterstitial() {
  if (admobInterstitial) admobInterstitial->ShowAd();
}

// The callback is dropped if InitInterstitial has not run yet, so the format has to be set up
// first; the rewarded handlers further down follow the same rule.
void AdmobManager::OnInterstitialClosed(Action callback) {
  if (admobInterstitial) admobInterstitial->OnInterstitialClosed(std::move(callback));
}

void AdmobManager::ShowRewarded() {
  if (admobRewarded) admobRewarded->ShowAd();
}

void AdmobManager::OnUserEarnedReward(Action callback) {
  if (admobRewarded) admobRewarded->OnUserEarnedReward(std::move(callback));
}

void AdmobManager::OnRewardedClosed(Action callback) {
  if (admobRewarded) admobRewarded->OnRewardedClosed(std::move(callback));
}

void AdmobManager::OnRewardedFailedToOpen(Action callback) {
  if (admobRewarded) admobRewarded->OnRewardedFailedToOpen(std::move(callback));
}
