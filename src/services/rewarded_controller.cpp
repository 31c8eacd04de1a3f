/*
 * Loads a rewarded ad, shows it and reports three separate outcomes: reward earned, closed, and
 * failed to open. The reward comes through the callback given to Show, the other two through the
 * handlers attached when the load succeeds. The facade's callbacks are looked up when the event
 * fires, so they may be registered after the load. Asking for the next ad is left to the caller.
 */
#include "services/rewarded_controller.h"

#include "engine/core/log.h"

using engine::Log;
namespace ads = engine::ads;

void AdmobRewarded::LoadAd() {
  if (rewardedAd) DestroyAd();
  Log::Info("Loading rewarded ad.");
  engine::Ref<AdmobRewarded> self(this);
  ads::RewardedAd::Load(
      unitId, ads::AdRequest{},
      [self](const std::shared_ptr<ads::RewardedAd>& ad,
             const std::shared_ptr<ads::LoadAdError>& error) {
        if (error) {
          Log::Error("Rewarded ad failed to load an ad with error : " + error->ToString());
          return;
        }
        if (!ad) {
          Log::Error("Unexpected error: Rewarded load event fired with null ad and null error.");
          return;
        }
        Log::Info("Rewarded ad loaded");
        if (!self) return;
        self->rewardedAd = ad;
        // The handlers go on as soon as the ad is stored, before a ShowAd call can reach it.
        self->RegisterEventHandlers(ad);
      });
}

bool AdmobRewarded::IsRewardedAvailable() const { return rewardedAd && rewardedAd->CanShowAd(); }

void AdmobRewarded::ShowAd() {
  if (!IsRewardedAvailable()) {
    Log::Error("Rewarded ad is not ready yet.");
    return;
  }
  Log::Info("Showing rewarded ad.");
  if (onBeforeShowAd) onBeforeShowAd();
  engine::Ref<AdmobRewarded> self(this);
  // Amount and type are only logged. The callback takes no arguments, so a grant of 1 and a grant
  // of 10 look the same to its receiver, which decides what the player gets.
  rewardedAd->Show([self](ads::Reward reward) {
    Log::Info("Rewarded ad granted a reward: {0} {1}", reward.amount, reward.type);
    if (self && self->userEarnedRewardCallback) self->userEarnedRewardCallback();
  });
}

void AdmobRewarded::DestroyAd() {
  // This method is public, so it can be called with nothing loaded; a second call in a row does
  // nothing.
  if (!rewardedAd) return;
  Log::Info("Destroying rewarded ad.");
  rewardedAd->Destroy();
  rewardedAd.reset();
}

void AdmobRewarded::RegisterEventHandlers(const std::shared_ptr<ads::RewardedAd>& ad) {
  engine::Ref<AdmobRewarded> self(this);
  ad->OnAdPaid = [](const ads::AdValue&) {};
  ad->OnAdImpressionRecorded = [] {};
  ad->OnAdClicked = [] {};
  ad->OnAdFullScreenContentOpened = [] { Log::Info("Rewarded ad full screen content opened."); };
  ad->OnAdFullScreenContentClosed = [self] {
    Log::Info("Rewarded ad full screen content closed.");
    // Says only that the ad has closed, not that a reward was earned; the grant has its own
    // callback.
    if (self && self->rewardedClosedCallback) self->rewardedClosedCallback();
  };
  ad->OnAdFullScreenContentFailed = [self](const ads::AdError& error) {
    Log::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
    if (self && self->rewardedFailedCallback) self->rewardedFailedCallback();
  };
}
