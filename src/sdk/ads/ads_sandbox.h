#pragma once
// The ads sandbox's shared machinery: its behaviour settings, the presenter in use, and the
// delivery of ad events (on the main thread, or — when the game has not asked for that — on a
// thread of the platform's own, as a mobile ads SDK does).
//
// Settings (assets/settings.json, all under "ads.sandbox."; tests change them with Settings::Set):
//   loadDelay            seconds from a load request to its answer (default 1)
//   failLoads            every load answers with a load error (default false)
//   emptyLoadAnswers     every load answers with neither an ad nor an error (default false)
//   failShows            every show fails to open (default false)
//   networkAvailable     false: loads, the consent update and the consent form fail (default true)
//   initDelay            seconds from Initialize to its answer (default 0.2)
//   initFailCount        the first N initialisations of the run answer without status (default 0)
//   consentRequired      the consent update reports "required" until answered (default true)
//   consentUpdateDelay   seconds from a consent update to its answer (default 0.2)
//   consentUpdateError   non-empty: the consent update fails with this message
//   consentFormError     non-empty: loading the consent form fails with this message
//   rewardSeconds        countdown of a rewarded ad before its reward, seconds (default 5)
//   rewardAmount, rewardType   the reward granted (default 1, "reward")
//   impressionValueMicros      value of one impression in the paid event (default 1500, USD)
//   autoCloseSeconds, consentAnswer, consentAnswerSeconds: the headless presenter's answers
//
// Depends on the settings, the main-thread queue and the presenter interface. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ad_overlay_presenter.h"

namespace engine::ads {

class HeadlessPresenter;

class AdsSandbox {
 public:
  static AdOverlayPresenter& presenter();
  // Replaces the presenter; null goes back to a new headless one.
  static void SetPresenter(std::shared_ptr<AdOverlayPresenter> presenter);
  // The presenter in use when it is the headless one, else null.
  static HeadlessPresenter* headless();

  // Delivers one ad event the way MobileAds::SetRaiseAdEventsOnMainThread asked: at the next
  // poll of the main-thread queue, or else at once on a platform thread.
  static void RaiseEvent(std::function<void()> event);
  // Runs platform work `seconds` of frame time from now, on the main thread.
  static void Later(double seconds, std::function<void()> work);

  static double Number(const char* key, double fallback);
  // A whole number from lo to hi; anything else is reported once and gives the fallback.
  static int64_t Int(const char* key, int64_t fallback, int64_t lo, int64_t hi);
  static bool Flag(const char* key, bool fallback);
  static std::string Text(const char* key, const std::string& fallback = "");

  // Everything the platform keeps for the run back to a fresh start: request configuration,
  // event switch, initialisation count, presenter. The kept consent lives in the save store and
  // is cleared by ConsentInformation::Reset. Test hook.
  static void ResetForTesting();
};

}  // namespace engine::ads
