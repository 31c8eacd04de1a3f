#pragma once
// The consent module's information: the user's consent status, kept across runs in the save
// store (keys "AdsSandbox.ConsentStatus" and "AdsSandbox.ConsentChoice": 1 consented, 0 not),
// and the update request that refreshes it. The update answers once, on the main thread, after
// "ads.sandbox.consentUpdateDelay" seconds, with a form error or without:
//   - no network ("ads.sandbox.networkAvailable" false) or "ads.sandbox.consentUpdateError":
//     an error; the kept status stays as it was;
//   - under the age of consent: NotRequired (nothing is asked of a child);
//   - "ads.sandbox.consentRequired" false: NotRequired;
//   - otherwise Obtained when an earlier answer is kept, else Required.
//
// Depends on the save store (engine::Prefs) and the sandbox machinery. Main thread only.

#include <functional>
#include <optional>
#include <string>

namespace engine::ads {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(ConsentStatus s);  // "Unknown", "NotRequired", "Required", "Obtained"

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

class ConsentInformation {
 public:
  static constexpr const char* StatusKey = "AdsSandbox.ConsentStatus";
  static constexpr const char* ChoiceKey = "AdsSandbox.ConsentChoice";

  static ConsentStatus consentStatus();
  // Obtained or NotRequired.
  static bool CanRequestAds();
  static void Update(const ConsentRequestParameters& request,
                     std::function<void(std::optional<FormError>)> onUpdated);
  // Forgets the kept status (a fresh install).
  static void Reset();

 private:
  friend class ConsentForm;
  static void Store(ConsentStatus s);
};

}  // namespace engine::ads
