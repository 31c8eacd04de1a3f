#include "ui/video_reward_popup.h"

#include "services/ad_manager.h"
#include "ui/ui_manager.h"

void VideoRewardPopup::OnClickWatch() {
  engine::Ref<VideoRewardPopup> self(this);
  AdManager* ads = AdManager::Instance();
  if (!ads) {  // a build without the ad services has no video to offer
    OnRewardedAnswer(RewardedStatus::AdNotAvailable);
    return;
  }
  ads->ShowRewarded([self](RewardedStatus status) {
    if (self) self->OnRewardedAnswer(status);
  });
}

void VideoRewardPopup::OnRewardedAnswer(RewardedStatus status) {
  switch (status) {
    case RewardedStatus::UserEarnedReward: Hide(); break;
    case RewardedStatus::AdNotAvailable:
      UIManager::Instance()->ShowNotify(NotAvailableText, nullptr);
      break;
    case RewardedStatus::UserCancel: break;
  }
}
