#pragma once
// The consent module's form: loads the consent dialog and shows it through the presenter when
// the status is Required. Answers once, on the main thread, after the player's answer (either
// answer makes the status Obtained and keeps the choice; a dismissed dialog changes nothing) or
// at once when no answer is needed; with a form error when there is no network or
// "ads.sandbox.consentFormError" is set.
//
// Depends on ConsentInformation, the presenter and the sandbox machinery. Main thread only.

#include <functional>
#include <optional>

#include "sdk/ads/consent_information.h"

namespace engine::ads {

class ConsentForm {
 public:
  static void LoadAndShowConsentFormIfRequired(
      std::function<void(std::optional<FormError>)> onDismissed);
  // The form again, at the user's asking (the game's privacy choices), whatever the status: an
  // answer replaces the kept one, a dismissed form keeps it. Answers as the form above.
  static void ShowPrivacyOptionsForm(std::function<void(std::optional<FormError>)> onDismissed);
  // The kept answer: true when the user consented to personalised ads.
  static bool HasPersonalizedConsent();

 private:
  static void LoadAndShow(bool onlyIfRequired,
                          std::function<void(std::optional<FormError>)> onDismissed);
};

}  // namespace engine::ads
