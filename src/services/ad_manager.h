#pragma once
// The one door through which the game reaches advertising: per-format switches, the least time
// between two interstitials (counted in frame time, so the background does not count; the time
// of the last one is kept in the save store, so a relaunch waits out the rest by the wall clock),
// and the rewarded-video request with its answer. Knows no ad network: it drives the IAdNetwork
// component on its own object (AdmobManager). Persistent, one instance (BaseLibs base).
//
// The first interstitial waits for the player: none until level interstitialFirstLevel (5) has
// been won and interstitialFirstSeconds (300) of play have passed in all runs together (both
// read from the save store through UserData; the remote configuration may name other values,
// taken at Init); and none while a loss on a level's first try is held
// (HoldInterstitialAfterLoss), so a player who just lost goes back to the level first.
//
// Depends on IAdNetwork, the frame clock, the remote configuration and the saved progress. Main
// thread only. Logs nothing but the skips ("Skip show interstitial by ..."); formats switched
// off drop their requests silently.

#include <cstdint>
#include <functional>

#include "services/i_ad_network.h"
#include "services/rewarded_status.h"
#include "utils/singletons.h"

class AdManager : public BaseLibs::DontDestroyMonoSingleton<AdManager> {
 public:
  ENGINE_COMPONENT_NAME(AdManager)

  bool enableBanner = true;
  bool enableInterstitial = true;
  bool enableRewarded = false;
  bool enableAppOpenAd = false;
  float delayShowInterstitial = 180.0f;    // seconds of frame time between two interstitials
  int32_t interstitialFirstLevel = 5;      // no interstitial before this level is won
  int32_t interstitialFirstSeconds = 300;  // nor before this much play in all (seconds)
  // What a watched rewarded video is worth to the game: seconds added to the level clock
  // (settings "ads.rewardedGrantSeconds"; typical 30). The game applies it via OnRewardGranted.
  float rewardedGrantSeconds = 30.0f;

  float remainingDelayShowInterstitial = 0.0f;  // seconds

  // Save-store key of the last interstitial's wall-clock time, in whole seconds since
  // PacingEpoch (2020-01-01T00:00:00Z, which keeps the 32-bit value good until 2088).
  static constexpr const char* LastInterstitialKey = "last_interstitial_time";
  static constexpr int64_t PacingEpoch = 1577836800;  // Unix seconds of 2020-01-01T00:00:00Z
  // The interval still to run after the interstitial kept from an earlier run: the delay less
  // the wall-clock time since it, never below 0 nor above the delay (a clock set back).
  void RestorePacing();
  bool isUserEarnedReward = false;
  ActionOf<RewardedStatus> rewardedCallback;

  // Sets the configuration fields from the settings ("ads.enableBanner", "ads.enableInterstitial",
  // "ads.enableRewarded", "ads.enableAppOpenAd", "ads.delayShowInterstitial",
  // "ads.rewardedGrantSeconds"); a key the settings lack keeps the field's current value.
  void ApplySettings();

  // The adapter on this object, looked up once.
  IAdNetwork* adNetwork();

  void Init(bool isInReview);
  void ShowBanner();
  void ShowInterstitial();
  // One answer per request: AdNotAvailable at once when no ad is ready, or later when the ad
  // fails to open; after the close, UserEarnedReward or UserCancel. A request replaces the last.
  // Set by the level controller at a loss on a level's first try; cleared when the next level
  // starts. While set, every interstitial request is skipped.
  void HoldInterstitialAfterLoss(bool hold) { holdAfterLoss_ = hold; }
  void ShowRewarded(const ActionOf<RewardedStatus>& callback);
  bool IsRewardedAvailable();
  bool IsInterstitialAvailable();
  void ShowAppOpenAdIfAvailable();
  // True while a full-screen ad or the consent form covers the game.
  bool IsCoveringScreen();
  // Reopens the consent form (the settings' PRIVACY CHOICES); the adapter keeps and applies it.
  void ShowPrivacyOptionsForm();

  // Stores the game's grant for a watched video (one callback; a later one replaces it). It
  // runs with rewardedGrantSeconds when a rewarded ad closes after its reward, just before the
  // request's UserEarnedReward answer.
  void OnRewardGranted(ActionOf<float> callback) { rewardGrantedCallback = std::move(callback); }

 protected:
  void OnAwake() override { RestorePacing(); }
  void Update() override;

 private:
  void SetUpFormats();
  void OnRewardedAdClosed();
  void OnRewardedAdFailedToOpen();

  IAdNetwork* _adNetwork = nullptr;
  engine::Ref<engine::Component> adNetworkComponent;
  bool reportedMissingNetwork = false;
  ActionOf<float> rewardGrantedCallback;
  bool holdAfterLoss_ = false;
};
