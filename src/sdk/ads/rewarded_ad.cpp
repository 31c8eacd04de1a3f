/*
 * Starts a rewarded show with a countdown length taken from the settings.
 */
#include "sdk/ads/rewarded_ad.h"

#include "engine/app/settings.h"
#include "sdk/ads/ads_sandbox.h"

namespace engine::ads {

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) {
  const float seconds =
      static_cast<float>(Settings::NumberIn("ads.sandbox.rewardSeconds", 5.0, 0, 3600));
  // ShowOnScreen arms the reward only above zero seconds, so a setting of 0 becomes 0.001 and
  // still pays out.
  ShowOnScreen(seconds > 0 ? seconds : 0.001f, std::move(onUserEarnedReward));
}

}  // namespace engine::ads
