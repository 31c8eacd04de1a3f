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

#include "engine/platform/ads/consent_information.h"

namespace engine::ads {

class ConsentForm {
 public:
  static void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed);
};

}  // namespace engine::ads
