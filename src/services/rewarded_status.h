#pragma once
// The answer given to the game for one rewarded-video request.

#include <cstdint>

enum class RewardedStatus : int32_t {
  AdNotAvailable = 0,    // at once, inside ShowRewarded, when no rewarded ad is ready
  UserCancel = 1,        // the shown ad was closed before its reward was granted
  UserEarnedReward = 2,  // the shown ad was closed after its reward was granted
};
