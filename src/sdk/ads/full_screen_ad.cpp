/*
 * Carries a full-screen ad from its delayed load to its close. ScheduleLoad decides the outcome,
 * and the LoadAd template turns it into a typed ad or an error. ShowOnScreen then spends the ad,
 * hands it to the presenter and raises its events through Raise. The shown, destroyed and
 * on-screen flags tie this together: they refuse a second show, silence a destroyed ad and decide
 * whether the reward is earned.
 */
#include "sdk/ads/full_screen_ad.h"

#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/consent_form.h"
#include "sdk/ads/mobile_ads.h"

namespace engine::ads {

// The rating is copied, so later configuration changes leave this ad alone. LoadAd builds the ad
// when the answer is delivered, so the configuration of that moment counts.
FullScreenAd::FullScreenAd(AdFormat format, std::string unitId)
    : format_(format),
      unitId_(std::move(unitId)),
      rating_(MobileAds::GetRequestConfiguration().maxAdContentRating) {}

void FullScreenAd::ScheduleLoad(
    AdFormat format, const std::string& unitId,
    std::function<void(std::shared_ptr<LoadAdError>, bool empty)> answer) {
  // The sandbox flags are read when the delay ends, so a network switched off during the wait
  // fails the load.
  AdsSandbox::Later(
      AdsSandbox::Number("loadDelay", 1.0), [format, unitId, answer = std::move(answer)] {
        std::shared_ptr<LoadAdError> error;
        const bool empty = AdsSandbox::Flag("emptyLoadAnswers", false);
        if (unitId.empty()) {
          error = std::make_shared<LoadAdError>();
          error->code = 1;
          error->message =
              std::string("Invalid request: the ") + AdFormatName(format) + " ad unit id is empty.";
        } else if (!AdsSandbox::Flag("networkAvailable", true)) {
          error = std::make_shared<LoadAdError>();
          error->code = 2;
          error->message = "Network error: no connection.";
        } else if (AdsSandbox::Flag("failLoads", false)) {
          error = std::make_shared<LoadAdError>();
          error->code = 3;
          error->message = "No fill (ads.sandbox.failLoads is set).";
        }
        // The load's answer is an ad event like the others.
        AdsSandbox::RaiseEvent([answer, error, empty] { answer(empty ? nullptr : error, empty); });
      });
}

void FullScreenAd::Raise(std::function<void(FullScreenAd&)> event) {
  // Existence and destruction are checked at delivery, so Destroy also drops events raised before
  // it.
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  AdsSandbox::RaiseEvent([weak, event = std::move(event)] {
    if (auto self = weak.lock(); self && !self->destroyed_) event(*self);
  });
}

void FullScreenAd::ShowOnScreen(float rewardSeconds, std::function<void(Reward)> onReward) {
  AdOverlayPresenter& presenter = AdsSandbox::presenter();
  const char* why = nullptr;
  int code = 0;
  // The first matching reason wins: an ad both shown and destroyed reports code 1, not 2.
  if (destroyed_)
    why = "The ad has been destroyed.", code = 1;
  else if (shown_)
    why = "The ad has already been shown.", code = 2;
  else if (presenter.isFullScreenShowing())
    why = "Another full-screen ad is showing.", code = 3;
  else if (AdsSandbox::Flag("failShows", false))
    why = "The ad failed to open (ads.sandbox.failShows is set).", code = 4;
  if (why) {
    // A refused show spends the ad too. After code 3, a retry reports code 2 even if the other ad
    // has closed.
    shown_ = true;
    AdError err{code, why};
    Raise([err](FullScreenAd& ad) {
      if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(err);
    });
    return;
  }
  // Both flags are set before the presenter is called; setting onScreen_ afterwards would undo a
  // close that came during the call.
  shown_ = true;
  onScreen_ = true;
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  // The consent answer in force when the ad shows decides what kind of ad it is.
  FullScreenPresentation p{format_, unitId_, rating_, rewardSeconds,
                           ConsentForm::HasPersonalizedConsent()};
  presenter.ShowFullScreen(p, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->onScreen_ = false;
    self->Raise([](FullScreenAd& ad) {
      if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed();
    });
  });
  Raise([](FullScreenAd& ad) {
    if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened();
  });
  Raise([](FullScreenAd& ad) {
    if (ad.OnAdImpressionRecorded) ad.OnAdImpressionRecorded();
  });
  // The amount is in millionths of the currency unit: 1500 is 0.0015 USD.
  const AdValue value{AdsSandbox::Int("impressionValueMicros", 1500, 0, 1000000000000), "USD"};
  Raise([value](FullScreenAd& ad) {
    if (ad.OnAdPaid) ad.OnAdPaid(value);
  });
  if (rewardSeconds > 0 && onReward) {
    const Reward reward{AdsSandbox::Number("rewardAmount", 1),
                        AdsSandbox::Text("rewardType", "reward")};
    // The countdown starts at the show and looks at onScreen_ only when it ends, so a close at 3
    // of 5 seconds gives no reward.
    AdsSandbox::Later(rewardSeconds, [weak, reward, onReward = std::move(onReward)] {
      auto self = weak.lock();
      // Earned only by watching to the end of the countdown.
      if (!self || !self->onScreen_ || self->destroyed_) return;
      AdsSandbox::RaiseEvent([onReward, reward] { onReward(reward); });
    });
  }
}

}  // namespace engine::ads
