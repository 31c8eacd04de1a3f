#pragma once
// The AdMob adapter behind the ad facade: gathers the user's consent and starts the ads platform
// once consent allows it (at most one start under way or done per run, class-wide), prepares one
// controller per format when the facade asks, forwards the facade's requests to them with the
// Android ad unit ids, and offers an app-open ad when the application comes back to the
// foreground more than 3 minutes (local wall clock) after the last full-screen ad.
//
// Sits on the facade's persistent object. Depends on the ads platform (sdk/ads) and
// the format controllers. Main thread only: it has the platform raise its events there before
// asking anything else of it.

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "sdk/ads/consent_information.h"
#include "services/app_open_controller.h"
#include "services/banner_controller.h"
#include "services/i_ad_network.h"
#include "services/interstitial_controller.h"
#include "services/rewarded_controller.h"

class AdmobManager : public engine::ComponentOf<AdmobManager>, public IAdNetwork {
 public:
  ENGINE_COMPONENT_NAME(AdmobManager)
  AdmobManager();
  AdmobManager(const AdmobManager& o);

  std::string androidBannerId, androidInterstitialId, androidRewardedId, androidAppOpenAdId;
  std::string iOSBannerId, iOSInterstitialId, iOSRewardedId, iOSAppOpenAdId;
  std::string amazonBannerId, amazonInterstitialId, amazonRewardedId, amazonAppOpenAdId;
  Action initCompletedCallback;
  engine::Ref<AdmobBanner> admobBanner;
  engine::Ref<AdmobInterstitial> admobInterstitial;
  engine::Ref<AdmobRewarded> admobRewarded;
  engine::Ref<AdmobAppOpenAd> admobAppOpenAd;
  std::chrono::system_clock::time_point lastShowFullScreenAd;

  // The window after a full-screen ad in which a return to the foreground shows nothing.
  static constexpr std::chrono::minutes AppOpenWindow{3};

  // Sets the twelve ids from the settings ("ads.androidBannerId", … "ads.amazonAppOpenAdId");
  // a key the settings lack keeps the field's value.
  void ApplySettings();

  const std::string& bannerUnitId() const { return androidBannerId; }
  const std::string& interstitialUnitId() const { return androidInterstitialId; }
  const std::string& rewardedUnitId() const { return androidRewardedId; }
  const std::string& appOpenAdUnitId() const { return androidAppOpenAdId; }

  // IAdNetwork
  void Init(bool isInReview) override;
  void OnInitCompleted(Action callback) override { initCompletedCallback = std::move(callback); }
  void InitBanner() override;
  void LoadBanner() override;
  void ShowBanner() override;
  bool IsInterstitialAvailable() override;
  bool IsRewardedAvailable() override;
  void InitInterstitial() override;
  void LoadInterstitial() override;
  void InitRewarded() override;
  void LoadRewarded() override;
  void InitAppOpenAd() override;
  void LoadAppOpenAd() override;
  void ShowAppOpenAdIfAvailable() override;
  void ShowInterstitial() override;
  void OnInterstitialClosed(Action callback) override;
  void ShowRewarded() override;
  void OnUserEarnedReward(Action callback) override;
  void OnRewardedClosed(Action callback) override;
  void OnRewardedFailedToOpen(Action callback) override;
  bool IsCoveringScreen() override;
  // The consent form again (Settings → PRIVACY CHOICES). Its answer replaces the kept one and
  // takes effect at once: every later ad shows as the answer allows, and ads that had not
  // started for want of consent start now.
  void ShowPrivacyOptionsForm() override;

  bool CanRequestAds() const;
  void InitializeGoogleMobileAds();
  void InitializeGoogleMobileAdsConsent();
  void GatherConsent(const ActionOf<std::string>& onComplete);
  void OnBeforeShowAd();

  // Start state of the ads platform for the whole run: unset (not started, or the last start
  // failed), false (under way), true (started).
  static const std::optional<bool>& isInitialized() { return _isInitialized; }
  // Forgets the run's start state, as a new run of the application has it. Test hook.
  static void ResetInitializationForTesting() { _isInitialized.reset(); }

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  engine::Task InitializeGoogleMobileAdsCoroutine();
  engine::Task CheckAtt();
  void OnConsentGathered(const std::string& error);
  void OnInitializationComplete(const engine::ads::InitializationStatus* status);

  static inline std::optional<bool> _isInitialized;
};
