#pragma once
// The presenter that shows the sandbox's ads and consent form as real in-game overlays
// (AdOverlayView) on the running engine's UI; the player answers with the overlay's buttons.
// With autoAnswer (headless runs, where nobody can press them) it also closes ads and answers
// the form by itself after the headless presenter's settings ("ads.sandbox.autoCloseSeconds",
// "ads.sandbox.consentAnswer", "ads.sandbox.consentAnswerSeconds"). The overlay is built on
// first use and again if its engine has gone.
//
// Depends on AdOverlayView, the settings and the main-thread queue. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "sdk/ads/ad_overlay_presenter.h"

namespace engine::ads {

class AdOverlayView;

class UiAdPresenter : public AdOverlayPresenter {
 public:
  explicit UiAdPresenter(bool autoAnswer) : autoAnswer_(autoAnswer) {}

  void ShowFullScreen(const FullScreenPresentation& ad, std::function<void()> onClose) override;
  bool isFullScreenShowing() const override;
  void ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer) override;
  bool isConsentFormShowing() const override;
  void ShowBanner(const BannerPresentation& banner) override;
  void HideBanner() override;

  // The overlay, built on the running engine if needed.
  AdOverlayView& view();

 private:
  Ref<AdOverlayView> view_;
  bool autoAnswer_;
  uint64_t showId_ = 0;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace engine::ads
