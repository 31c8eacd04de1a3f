/*
 * Holds the platform-wide ad settings and simulates start-up. Initialize settles its outcome at
 * the call and delivers it after a delay, while IsCoveringApp asks the current presenter directly.
 */
#include "sdk/ads/mobile_ads.h"

#include "sdk/ads/ads_sandbox.h"

namespace engine::ads {

void MobileAds::Initialize(
    std::function<void(std::shared_ptr<const InitializationStatus>)> onComplete) {
  // Calls are counted from 1: with initFailCount at 2, calls 1 and 2 answer null and call 3 gets a
  // status.
  const int call = ++initializeCalls_;
  const bool fails = call <= AdsSandbox::Int("initFailCount", 0, 0, 1000000);
  // Read before the delay, so a network change during the wait does not alter this answer.
  const bool online = AdsSandbox::Flag("networkAvailable", true);
  AdsSandbox::Later(
      AdsSandbox::Number("initDelay", 0.2), [fails, online, cb = std::move(onComplete)] {
        if (!cb) return;
        if (fails) {
          cb(nullptr);
          return;
        }
        auto status = std::make_shared<InitializationStatus>();
        const AdapterState state = online ? AdapterState::Ready : AdapterState::NotReady;
        status->adapterStatusMap["com.google.android.gms.ads.MobileAds"] = {
            state, online ? "Sandbox ready" : "No network", 12};
        cb(status);
      });
}

bool MobileAds::IsCoveringApp() {
  const AdOverlayPresenter& p = AdsSandbox::presenter();
  return p.isFullScreenShowing() || p.isConsentFormShowing();
}

void MobileAds::ResetForTesting() {
  iOSAppPauseOnBackground_ = false;
  raiseOnMainThread_ = false;
  requestConfiguration_ = {};
  initializeCalls_ = 0;
}

}  // namespace engine::ads
