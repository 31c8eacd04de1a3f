#pragma once
// The rewarded format's controller: like the interstitial's, and it shows the ad with a reward
// callback; the grant is logged and handed to the facade's reward callback, the close to its
// closed callback. Added by AdmobManager::InitRewarded. Main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/rewarded_ad.h"
#include "utils/action_utils.h"

class AdmobRewarded : public engine::ComponentOf<AdmobRewarded> {
 public:
  ENGINE_COMPONENT_NAME(AdmobRewarded)
  AdmobRewarded() = default;
  AdmobRewarded(const AdmobRewarded& o) : ComponentOf(o), unitId(o.unitId) {}

  std::string unitId;
  std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
  Action userEarnedRewardCallback;
  Action rewardedClosedCallback;
  Action rewardedFailedCallback;  // run after a failure to open, which no close follows
  Action onBeforeShowAd;

  void Init(const std::string& id) { unitId = id; }
  void OnUserEarnedReward(Action callback) { userEarnedRewardCallback = std::move(callback); }
  void OnRewardedClosed(Action callback) { rewardedClosedCallback = std::move(callback); }
  void OnRewardedFailedToOpen(Action callback) { rewardedFailedCallback = std::move(callback); }
  void OnBeforeShowAd(Action callback) { onBeforeShowAd = std::move(callback); }
  void LoadAd();
  bool IsRewardedAvailable() const;
  void ShowAd();
  void DestroyAd();

 private:
  void RegisterEventHandlers(const std::shared_ptr<engine::ads::RewardedAd>& ad);
};
