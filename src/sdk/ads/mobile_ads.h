#pragma once
// The ads platform's global switches and its start: pause-on-background (iOS only, recorded),
// where ad events are raised, the request configuration every later request carries, and
// initialisation, which answers once with the adapters' states — or with no status when it fails.
//
// Depends on the sandbox machinery. Main thread only.

#include <functional>
#include <memory>

#include "sdk/ads/ads_types.h"

namespace engine::ads {

class MobileAds {
 public:
  static void SetiOSAppPauseOnBackground(bool pause) { iOSAppPauseOnBackground_ = pause; }
  static bool iOSAppPauseOnBackground() { return iOSAppPauseOnBackground_; }

  // True: every ad event reaches its handler on the main thread, at the next frame.
  static void SetRaiseAdEventsOnMainThread(bool onMainThread) { raiseOnMainThread_ = onMainThread; }
  static bool raiseAdEventsOnMainThread() { return raiseOnMainThread_; }

  static void SetRequestConfiguration(const RequestConfiguration& config) {
    requestConfiguration_ = config;
  }
  static const RequestConfiguration& GetRequestConfiguration() { return requestConfiguration_; }

  // Answers after "ads.sandbox.initDelay" seconds, on the main thread: a status naming the
  // adapters (Ready with a network, NotReady without), or null for the first
  // "ads.sandbox.initFailCount" calls of the run.
  static void Initialize(
      std::function<void(std::shared_ptr<const InitializationStatus>)> onComplete);
  static int initializeCalls() { return initializeCalls_; }

  // True while the platform covers the app: a full-screen ad or the consent form is on screen.
  static bool IsCoveringApp();

  static void ResetForTesting();

 private:
  static inline bool iOSAppPauseOnBackground_ = false;
  static inline bool raiseOnMainThread_ = false;
  static inline RequestConfiguration requestConfiguration_{};
  static inline int initializeCalls_ = 0;
};

}  // namespace engine::ads
