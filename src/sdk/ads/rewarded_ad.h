#pragma once
// The sandbox's rewarded ad: like the interstitial, and the player earns its reward by keeping
// it on screen for "ads.sandbox.rewardSeconds"; the reward callback then runs (on the ad event
// path) before the close. Closed earlier: no reward. Main thread only.

#include "sdk/ads/full_screen_ad.h"

namespace engine::ads {

class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}
  static void Load(
      const std::string& unitId, const AdRequest& request,
      std::function<void(std::shared_ptr<RewardedAd>, std::shared_ptr<LoadAdError>)> onLoaded) {
    (void)request;
    LoadAd<RewardedAd>(AdFormat::Rewarded, unitId, std::move(onLoaded));
  }
  void Show(std::function<void(Reward)> onUserEarnedReward);
};

}  // namespace engine::ads
