/*
 * Takes two optional callbacks from the parameters, asks the ad facade for a video and reacts to
 * its answer. The answer passes through one reply function, whether it comes from the facade or
 * from the branch for a missing one.
 */
#include "ui/video_reward_popup.h"

#include "services/ad_manager.h"
#include "ui/ui_manager.h"

namespace {
template <class V>
V Optional(const PopupParam& param, const char* key) {
  if (!param) return V{};
  auto it = param->find(key);
  // The pointer form of any_cast gives null for a value of another type instead of throwing, so a
  // mistyped entry counts as absent.
  const V* value = it == param->end() ? nullptr : std::any_cast<V>(&it->second);
  return value ? *value : V{};
}
}  // namespace

bool VideoRewardPopup::OnBeforeShow(const PopupParam& param) {
  onWatch_ = Optional<Action>(param, "onWatch");
  onAnswer_ = Optional<ActionOf<RewardedStatus>>(param, "onAnswer");
  return true;
}

void VideoRewardPopup::OnClickWatch() {
  engine::Ref<VideoRewardPopup> self(this);
  // Copied, because a later showing overwrites onAnswer_ while this request may still be waiting.
  ActionOf<RewardedStatus> answer = onAnswer_;
  auto reply = [self, answer](RewardedStatus status) {
    if (self) self->OnRewardedAnswer(status);
    if (answer) answer(status);
  };
  if (onWatch_) onWatch_();
  AdManager* ads = AdManager::Instance();
  if (!ads) {  // a build without the ad services has no video to offer
    reply(RewardedStatus::AdNotAvailable);
    return;
  }
  ads->ShowRewarded(reply);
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
