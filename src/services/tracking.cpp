/*
 * Asks FirebaseManager only whether it is initialized, then sends the parameterless event straight
 * to the engine's analytics sink.
 */
#include "services/tracking.h"

#include "engine/platform/analytics.h"
#include "services/firebase_manager.h"

namespace BaseLibs {

void Tracking::InterstitialImpression() {
  FirebaseManager* firebase = FirebaseManager::Instance();
  if (firebase && firebase->IsInitialized()) engine::analytics::LogEvent("interstitial_impression");
}

}  // namespace BaseLibs
