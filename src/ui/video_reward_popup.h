#pragma once
// Offers a rewarded video. Watching asks the ad facade; a reward closes the offer, an ad that
// is not available opens the notice over the offer, a cancel leaves the offer open. What the
// reward is worth is applied elsewhere (the ad facade's grant); the offer only reacts.

#include "engine/ui/translation.h"
#include "ui/ui_popup.h"

#include "services/rewarded_status.h"

class VideoRewardPopup : public engine::ComponentOf<VideoRewardPopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(VideoRewardPopup)
  static constexpr const char* NotAvailableText =
      engine::N_("The video is not available now, please try it later!");

  void OnClickWatch();
  // The facade's answer to one watch request.
  void OnRewardedAnswer(RewardedStatus status);
};
