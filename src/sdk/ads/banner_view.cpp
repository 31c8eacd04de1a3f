/*
 * Runs a banner through load, show, hide and destroy. LoadAd and Show may come in either order:
 * each sets its own flag and calls Present, which does nothing until both are set. Handlers are
 * reached through Raise, which checks when the event is delivered that the view still exists and
 * is not destroyed.
 */
#include "sdk/ads/banner_view.h"

#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/mobile_ads.h"

namespace engine::ads {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  ++loadRequests_;
  rating_ = MobileAds::GetRequestConfiguration().maxAdContentRating;
  // The delayed load holds only a weak pointer, so a pending request does not keep a dropped view
  // alive; weak_from_this needs a shared_ptr owner.
  std::weak_ptr<BannerView> weak = weak_from_this();
  const std::string unitId = unitId_;
  AdsSandbox::Later(AdsSandbox::Number("loadDelay", 1.0), [weak, unitId] {
    LoadAdError error;
    if (unitId.empty())
      error = {{1, "Invalid request: the banner ad unit id is empty."}};
    else if (!AdsSandbox::Flag("networkAvailable", true))
      error = {{2, "Network error: no connection."}};
    else if (AdsSandbox::Flag("failLoads", false))
      error = {{3, "No fill (ads.sandbox.failLoads is set)."}};
    auto self = weak.lock();
    if (!self) return;
    if (error.code != 0) {
      self->Raise([error](BannerView& b) {
        if (b.OnBannerAdLoadFailed) b.OnBannerAdLoadFailed(error);
      });
      return;
    }
    self->loaded_ = true;
    // Each successful load arms one impression. Present clears the flag, so Hide followed by Show
    // displays the strip again without a second impression or paid event.
    self->impressionPending_ = true;
    self->Raise([](BannerView& b) {
      if (b.OnBannerAdLoaded) b.OnBannerAdLoaded();
    });
    self->Present();
  });
}

void BannerView::Show() {
  if (destroyed_) return;
  visible_ = true;
  Present();
}

void BannerView::Hide() {
  if (destroyed_) return;
  visible_ = false;
  AdsSandbox::presenter().HideBanner();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // HideBanner goes to the shared presenter, so it is called only if this view's own strip could
  // be up.
  if (visible_ && loaded_) AdsSandbox::presenter().HideBanner();
  visible_ = false;
}

void BannerView::Present() {
  if (!visible_ || !loaded_ || destroyed_) return;
  AdsSandbox::presenter().ShowBanner({unitId_, size_, position_});
  if (!impressionPending_) return;
  impressionPending_ = false;
  Raise([](BannerView& b) {
    if (b.OnAdImpressionRecorded) b.OnAdImpressionRecorded();
  });
  const AdValue value{AdsSandbox::Int("impressionValueMicros", 1500, 0, 1000000000000), "USD"};
  Raise([value](BannerView& b) {
    if (b.OnAdPaid) b.OnAdPaid(value);
  });
}

void BannerView::Raise(std::function<void(BannerView&)> event) {
  std::weak_ptr<BannerView> weak = weak_from_this();
  AdsSandbox::RaiseEvent([weak, event = std::move(event)] {
    if (auto self = weak.lock(); self && !self->destroyed_) event(*self);
  });
}

}  // namespace engine::ads
