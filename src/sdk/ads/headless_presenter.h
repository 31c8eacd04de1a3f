#pragma once
// The presenter of runs without pixels: nothing is drawn; a full-screen ad closes by itself
// after "ads.sandbox.autoCloseSeconds" of frame time (default 6; above the reward countdown, so
// rewarded ads are earned) and the consent form answers "ads.sandbox.consentAnswer"
// ("consent", "decline" or "dismiss"; default "consent") after "ads.sandbox.consentAnswerSeconds"
// (default 1). Tests may close or answer at once instead.
//
// Depends on the settings and the main-thread queue. Main thread only.

#include <cstdint>
#include <memory>

#include "sdk/ads/ad_overlay_presenter.h"

namespace engine::ads {

class HeadlessPresenter : public AdOverlayPresenter {
 public:
  void ShowFullScreen(const FullScreenPresentation& ad, std::function<void()> onClose) override;
  bool isFullScreenShowing() const override { return static_cast<bool>(onClose_); }
  void ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer) override;
  void ShowBanner(const BannerPresentation& banner) override;
  void HideBanner() override { bannerVisible_ = false; }

  // The player presses the close button now (if an ad is showing).
  void CloseFullScreen();
  // The player answers the consent form now (if it is showing).
  void AnswerConsentForm(ConsentAnswer answer);

  bool isConsentFormShowing() const override { return static_cast<bool>(onAnswer_); }
  bool bannerVisible() const { return bannerVisible_; }
  const BannerPresentation& lastBanner() const { return banner_; }
  const FullScreenPresentation& lastFullScreen() const { return fullScreen_; }
  int fullScreenShows() const { return fullScreenShows_; }
  int consentFormShows() const { return consentFormShows_; }

 private:
  std::shared_ptr<int> token_ =
      std::make_shared<int>(0);  // timers check it: the presenter may go first
  std::function<void()> onClose_;
  std::function<void(ConsentAnswer)> onAnswer_;
  FullScreenPresentation fullScreen_;
  BannerPresentation banner_;
  bool bannerVisible_ = false;
  uint64_t showId_ = 0;
  uint64_t formId_ = 0;
  int fullScreenShows_ = 0;
  int consentFormShows_ = 0;
};

}  // namespace engine::ads
