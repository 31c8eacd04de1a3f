#pragma once
// An ad network adapter for screen tests: it answers the facade at once and counts what the
// facade asked of it, so a test can see whether a screen requested an interstitial or a video.
// The facade (AdManager) itself is the real one.

#include "engine/core/component.h"
#include "services/i_ad_network.h"

class FakeAdNetwork : public engine::ComponentOf<FakeAdNetwork>, public IAdNetwork {
 public:
  ENGINE_COMPONENT_NAME(FakeAdNetwork)
  bool interstitialReady = true;
  bool rewardedReady = false;
  int interstitialShows = 0, interstitialLoads = 0, rewardedShows = 0, privacyFormShows = 0;
  Action onInit, onRewardedClosed, onEarned;

  void Init(bool) override { ActionUtils::ExecuteOnce(onInit); }
  void OnInitCompleted(Action a) override { onInit = std::move(a); }
  void InitBanner() override {}
  void LoadBanner() override {}
  void ShowBanner() override {}
  bool IsInterstitialAvailable() override { return interstitialReady; }
  bool IsRewardedAvailable() override { return rewardedReady; }
  void InitInterstitial() override {}
  void LoadInterstitial() override { ++interstitialLoads; }
  void InitRewarded() override {}
  void LoadRewarded() override {}
  void InitAppOpenAd() override {}
  void LoadAppOpenAd() override {}
  void ShowAppOpenAdIfAvailable() override {}
  void ShowInterstitial() override { ++interstitialShows; }
  void OnInterstitialClosed(Action) override {}
  void ShowRewarded() override { ++rewardedShows; }
  void OnUserEarnedReward(Action a) override { onEarned = std::move(a); }
  void OnRewardedClosed(Action a) override { onRewardedClosed = std::move(a); }
  void OnRewardedFailedToOpen(Action) override {}
  void ShowPrivacyOptionsForm() override { ++privacyFormShows; }
};
