#pragma once
// The sandbox's banner view: a strip of a given size at the top or bottom of the screen. It
// loads a request (answering with loaded or load failed after "ads.sandbox.loadDelay"), shows
// and hides through the presenter (the strip appears once it is both loaded and shown), and
// records an impression (with a paid event) the first time it is on screen after each load.
// Create it with std::make_shared. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ads_types.h"

namespace engine::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  std::function<void()> OnBannerAdLoaded;
  std::function<void(LoadAdError)> OnBannerAdLoadFailed;
  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  bool isLoaded() const { return loaded_; }
  bool isVisible() const { return visible_; }
  bool isDestroyed() const { return destroyed_; }
  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }
  const std::string& unitId() const { return unitId_; }
  MaxAdContentRating contentRating() const { return rating_; }
  int loadRequests() const { return loadRequests_; }

 private:
  void Present();
  void Raise(std::function<void(BannerView&)> event);

  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  MaxAdContentRating rating_ = MaxAdContentRating::Unspecified;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
  bool impressionPending_ = false;
  int loadRequests_ = 0;
};

}  // namespace engine::ads
