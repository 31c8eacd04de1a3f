#pragma once
// The interface of an ad network adapter, as the ad facade (AdManager) drives it. Until a format
// has been prepared (its Init…), every operation of that format does nothing and its
// availability answers false; callback registrations made before that are dropped. Callbacks
// arrive on the main thread. Implemented by AdmobManager, on the facade's own object.

#include "utils/action_utils.h"

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  // Starts the network; later calls the OnInitCompleted callback once, when ads can be loaded.
  virtual void Init(bool isInReview) = 0;
  virtual void OnInitCompleted(Action callback) = 0;
  virtual void InitBanner() = 0;
  virtual void LoadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual bool IsRewardedAvailable() = 0;
  virtual void InitInterstitial() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void InitRewarded() = 0;
  virtual void LoadRewarded() = 0;
  virtual void InitAppOpenAd() = 0;
  virtual void LoadAppOpenAd() = 0;
  virtual void ShowAppOpenAdIfAvailable() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void OnInterstitialClosed(Action callback) = 0;
  virtual void ShowRewarded() = 0;
  virtual void OnUserEarnedReward(Action callback) = 0;
  virtual void OnRewardedClosed(Action callback) = 0;
  // A rewarded ad that was asked to show and failed to open: no close follows it.
  virtual void OnRewardedFailedToOpen(Action callback) = 0;
  // True while the network covers the game (a full-screen ad, its consent form).
  virtual bool IsCoveringScreen() { return false; }
  // Shows the consent form again, at the player's asking; the new answer is kept and applied.
  virtual void ShowPrivacyOptionsForm() {}
};
