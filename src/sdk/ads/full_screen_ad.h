#pragma once
// What the sandbox's full-screen ads (interstitial, rewarded, app-open) share: the ad's state
// (loaded, shown, destroyed), the content rating it was served under, its events, and the show
// through the presenter: opened, impression and paid are raised when it goes on screen, closed
// when the player closes it. A show that cannot happen (already shown, destroyed, another
// full-screen ad on screen, "ads.sandbox.failShows") raises the failed-to-open event instead
// and leaves the ad unshowable. Events of a destroyed ad are dropped.
//
// Loading: each format's static Load answers once, after "ads.sandbox.loadDelay" seconds, with
// an ad or a load error (an empty unit id, no network, "ads.sandbox.failLoads"), or with neither
// when "ads.sandbox.emptyLoadAnswers" is set. Depends on the sandbox machinery. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ads_types.h"

namespace engine::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(AdFormat format, std::string unitId);
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(AdError)> OnAdFullScreenContentFailed;

  // Loaded, not yet shown, not destroyed.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Destroy() { destroyed_ = true; }
  bool isDestroyed() const { return destroyed_; }
  bool isOnScreen() const { return onScreen_; }
  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  // The maximum content rating of the request configuration when this ad was loaded.
  MaxAdContentRating contentRating() const { return rating_; }

 protected:
  // Loads one ad of `Ad` for `unitId`; `make` builds it when the load succeeds.
  template <class Ad>
  static void LoadAd(
      AdFormat format, const std::string& unitId,
      std::function<void(std::shared_ptr<Ad>, std::shared_ptr<LoadAdError>)> onLoaded);
  static void ScheduleLoad(AdFormat format, const std::string& unitId,
                           std::function<void(std::shared_ptr<LoadAdError>, bool empty)> answer);
  // Puts the ad on screen; `rewardSeconds` > 0 with `onReward`: the rewarded countdown.
  void ShowOnScreen(float rewardSeconds, std::function<void(Reward)> onReward);
  void Raise(std::function<void(FullScreenAd&)> event);

 private:
  AdFormat format_;
  std::string unitId_;
  MaxAdContentRating rating_;
  bool shown_ = false;
  bool destroyed_ = false;
  bool onScreen_ = false;
};

template <class Ad>
void FullScreenAd::LoadAd(
    AdFormat format, const std::string& unitId,
    std::function<void(std::shared_ptr<Ad>, std::shared_ptr<LoadAdError>)> onLoaded) {
  ScheduleLoad(format, unitId,
               [unitId, cb = std::move(onLoaded)](std::shared_ptr<LoadAdError> error, bool empty) {
                 if (!cb) return;
                 if (empty) return cb(nullptr, nullptr);
                 if (error) return cb(nullptr, std::move(error));
                 cb(std::make_shared<Ad>(unitId), nullptr);
               });
}

}  // namespace engine::ads
