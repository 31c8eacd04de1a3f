/*
 * Reports an interstitial impression to Firebase analytics, dropping the event while the manager
 * is absent or not initialized.
 */
#include "services/tracking.h"

#include "sdk/analytics/analytics_sink.h"
#include "services/analytics_service.h"

namespace BaseLibs {

void Tracking::InterstitialImpression() {
  FirebaseManager* firebase = FirebaseManager::Instance();
  if (firebase && firebase->IsInitialized()) engine::analytics::LogEvent("interstitial_impression");
}

}  // namespace BaseLibs
