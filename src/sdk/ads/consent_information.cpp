/*
 * Keeps the consent status as an integer in Prefs and refreshes it on request. Nothing is cached
 * in memory: each query reads the store, so a change made by Update, the consent form or Reset
 * shows at once. Update waits, picks an error or a new status, then calls back.
 */
#include "sdk/ads/consent_information.h"

#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"

namespace engine::ads {

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

ConsentStatus ConsentInformation::consentStatus() {
  const int v = Prefs::GetInt(StatusKey, 0);
  // A stored number outside 0 to 3 reads as Unknown, for instance 7, so CanRequestAds refuses it.
  return (v >= 0 && v <= 3) ? static_cast<ConsentStatus>(v) : ConsentStatus::Unknown;
}

bool ConsentInformation::CanRequestAds() {
  const ConsentStatus s = consentStatus();
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

void ConsentInformation::Store(ConsentStatus s) { Prefs::SetInt(StatusKey, static_cast<int>(s)); }

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                std::function<void(std::optional<FormError>)> onUpdated) {
  AdsSandbox::Later(AdsSandbox::Number("consentUpdateDelay", 0.2), [request,
                                                                    cb = std::move(onUpdated)] {
    std::optional<FormError> error;
    if (!AdsSandbox::Flag("networkAvailable", true)) {
      error = FormError{2, "No network connection: the consent information could not be updated"};
    } else if (const std::string msg = AdsSandbox::Text("consentUpdateError"); !msg.empty()) {
      error = FormError{1, msg};
    } else if (request.tagForUnderAgeOfConsent || !AdsSandbox::Flag("consentRequired", true)) {
      Store(ConsentStatus::NotRequired);
    } else if (consentStatus() != ConsentStatus::Obtained) {
      // A kept Obtained (3) skips this branch and survives the refresh, while Unknown (0) or an
      // earlier NotRequired (1) becomes Required (2), which blocks requests until the form is
      // answered.
      Store(ConsentStatus::Required);
    }
    // Runs after Store, so the callback can rely on CanRequestAds.
    if (cb) cb(error);
  });
}

void ConsentInformation::Reset() {
  Prefs::DeleteKey(StatusKey);
  // The choice goes with the status; otherwise HasPersonalizedConsent would still return the old
  // answer.
  Prefs::DeleteKey(ChoiceKey);
}

}  // namespace engine::ads
