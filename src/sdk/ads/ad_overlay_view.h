#pragma once
// The in-game look of the ads sandbox, on the UI toolkit: one persistent canvas above every
// other (sortingOrder 1000) with
//   - the full-screen ad: a dimmed screen that swallows taps and a "Test ad" card naming the
//     format, the unit id, personalised or not (the consent answer) and the content rating, with a
//     CLOSE button ("AdOverlay.OnClickClose"); a rewarded ad counts down "Reward in N s" and then
//     says "Reward earned!";
//   - the consent dialog with "Consent" ("AdOverlay.OnClickConsent") and "Do not consent"
//     ("AdOverlay.OnClickDoNotConsent");
//   - the banner strip at the bottom of the screen, at the banner's size.
// Built by UiAdPresenter; the component itself only ticks the countdown and routes the buttons.
// Depends on the UI toolkit. Main thread only.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/ad_overlay_presenter.h"

namespace engine {
class Engine;
class GameObject;
class Text;
class RectTransform;
}  // namespace engine

namespace engine::ads {

class AdOverlayView : public ComponentOf<AdOverlayView> {
 public:
  ENGINE_COMPONENT_NAME(AdOverlayView)
  static constexpr int SortingOrder = 1000;

  // Builds the canvas (persistent, every part hidden) on the running engine.
  static AdOverlayView* Create(Engine& engine);

  void ShowFullScreen(const FullScreenPresentation& ad, std::function<void()> onClose);
  void ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer);
  void ShowBanner(const BannerPresentation& banner);
  void HideBanner();

  void OnClickClose();
  void OnClickConsent() { Answer(ConsentAnswer::Consent); }
  void OnClickDoNotConsent() { Answer(ConsentAnswer::DoNotConsent); }

  bool isFullScreenShowing() const { return static_cast<bool>(onClose_); }
  bool isConsentFormShowing() const { return static_cast<bool>(onAnswer_); }

  Ref<GameObject> fullScreen, consent, banner;
  Ref<Text> formatLabel, unitLabel, ratingLabel, countdownLabel;

 protected:
  void Update() override;

 private:
  void Answer(ConsentAnswer a);
  std::function<void()> onClose_;
  std::function<void(ConsentAnswer)> onAnswer_;
  float rewardLeft_ = 0.0f;  // seconds of the countdown still to run; < 0 when none runs
  int shownSecond_ = -1;
};

}  // namespace engine::ads
