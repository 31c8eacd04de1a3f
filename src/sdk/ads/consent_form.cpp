/*
 * Fetches and shows the consent form, stores the player's answer and reports back through one
 * callback. Both public entry points go through LoadAndShow and differ only in whether a status
 * other than Required skips the form. The status and the choice live in Prefs under
 * ConsentInformation's keys, where later ad shows read the choice.
 */
#include "sdk/ads/consent_form.h"

#include "engine/platform/main_thread_queue.h"
#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"

namespace engine::ads {

void ConsentForm::LoadAndShow(bool onlyIfRequired,
                              std::function<void(std::optional<FormError>)> onDismissed) {
  // Copies of the finish lambda travel into the presenter's callback and the queue; sharing the
  // function lets them all refer to one callable.
  auto answer =
      std::make_shared<std::function<void(std::optional<FormError>)>>(std::move(onDismissed));
  // Loading the form takes a moment, like the update.
  AdsSandbox::Later(AdsSandbox::Number("consentUpdateDelay", 0.2), [answer, onlyIfRequired] {
    auto finish = [answer](std::optional<FormError> e) {
      if (*answer) (*answer)(std::move(e));
    };
    if (!AdsSandbox::Flag("networkAvailable", true))
      return finish(FormError{2, "No network connection: the consent form could not be loaded"});
    if (const std::string msg = AdsSandbox::Text("consentFormError"); !msg.empty())
      return finish(FormError{1, msg});
    if (onlyIfRequired && ConsentInformation::consentStatus() != ConsentStatus::Required)
      return finish(std::nullopt);
    AdsSandbox::presenter().ShowConsentForm([finish](ConsentAnswer a) {
      // Consent stores 1 and DoNotConsent stores 0, and both set Obtained. Storing comes before
      // the posted finish, so the caller already reads the new values in its callback.
      if (a != ConsentAnswer::Dismissed) {
        ConsentInformation::Store(ConsentStatus::Obtained);
        Prefs::SetInt(ConsentInformation::ChoiceKey, a == ConsentAnswer::Consent ? 1 : 0);
      }
      // The answer reaches the caller on a later poll, never inside the presenter's call.
      MainThreadQueue::Get().Post([finish] { finish(std::nullopt); });
    });
  });
}

void ConsentForm::LoadAndShowConsentFormIfRequired(
    std::function<void(std::optional<FormError>)> onDismissed) {
  LoadAndShow(true, std::move(onDismissed));
}

void ConsentForm::ShowPrivacyOptionsForm(
    std::function<void(std::optional<FormError>)> onDismissed) {
  LoadAndShow(false, std::move(onDismissed));
}

bool ConsentForm::HasPersonalizedConsent() {
  // With no stored choice the default 0 applies, so an unanswered form counts as not personalised.
  return Prefs::GetInt(ConsentInformation::ChoiceKey, 0) == 1;
}

}  // namespace engine::ads
