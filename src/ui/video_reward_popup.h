#pragma once
// Offers a rewarded video. Watching asks the ad facade; a reward closes the offer, an ad that
// is not available opens the notice over the offer, a cancel leaves the offer open. What the
// reward is worth is applied elsewhere (the ad facade's grant); the offer only reacts.
//
// Shown with no parameters it is the +TIME offer. A caller that wants to know may pass
// "onWatch" (Action: runs as WATCH asks for the video, before any answer) and "onAnswer"
// (ActionOf<RewardedStatus>: runs with the facade's answer, after the offer's own reaction);
// both hold for that showing only.

#include "engine/ui/translation.h"
#include "services/rewarded_status.h"
#include "ui/ui_popup.h"
#include "utils/action_utils.h"

class VideoRewardPopup : public engine::ComponentOf<VideoRewardPopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(VideoRewardPopup)
  static constexpr const char* NotAvailableText =
      engine::N_("The video is not available now, please try it later!");

  bool OnBeforeShow(const PopupParam& param) override;
  void OnClickWatch();
  // The facade's answer to one watch request.
  void OnRewardedAnswer(RewardedStatus status);

 private:
  Action onWatch_;
  ActionOf<RewardedStatus> onAnswer_;
};

// The same offer for more HINTs: its own title and message, its own place among the popups.
class HintVideoPopup : public engine::ComponentOf<HintVideoPopup, VideoRewardPopup> {
 public:
  ENGINE_COMPONENT_NAME(HintVideoPopup)
};
