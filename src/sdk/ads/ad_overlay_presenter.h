#pragma once
// How the ads sandbox puts its ads and its consent dialog in front of the player. The sandbox
// decides what happens (events, the reward countdown, stored consent); a presenter only shows
// it and reports the player's answer. Two exist: the headless presenter (no pixels, answers by
// itself after set times — tests and --headless runs) and the in-game overlay on the UI toolkit.
//
// Main thread only. A presenter must call each answer callback at most once and never inside
// the call that handed it over.

#include <functional>
#include <string>

#include "sdk/ads/ads_types.h"

namespace engine::ads {

struct FullScreenPresentation {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  MaxAdContentRating rating = MaxAdContentRating::Unspecified;
  float rewardSeconds =
      0.0f;                   // rewarded: the countdown before the reward, seconds (typ. 5); else 0
  bool personalized = false;  // the user's kept consent answer allows personalised ads
};

struct BannerPresentation {
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
};

enum class ConsentAnswer { Consent, DoNotConsent, Dismissed };

class AdOverlayPresenter {
 public:
  virtual ~AdOverlayPresenter() = default;
  // Covers the game with the ad (a "Test ad" card with a close button); `onClose` runs when
  // the player closes it.
  virtual void ShowFullScreen(const FullScreenPresentation& ad, std::function<void()> onClose) = 0;
  virtual bool isFullScreenShowing() const = 0;
  // The consent dialog with "Consent" and "Do not consent".
  virtual void ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer) = 0;
  virtual bool isConsentFormShowing() const = 0;
  // The banner strip; shown only once the banner has loaded and been asked to show.
  virtual void ShowBanner(const BannerPresentation& banner) = 0;
  virtual void HideBanner() = 0;
};

}  // namespace engine::ads
