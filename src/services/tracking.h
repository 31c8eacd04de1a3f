#pragma once
// The interstitial impression event, sent from the interstitial controller's impression
// callback. Static; main thread. Sends only once the analytics service exists and has switched
// collection on; otherwise the impression goes unreported.

namespace BaseLibs {

class Tracking {
 public:
  static void InterstitialImpression();
};

}  // namespace BaseLibs
