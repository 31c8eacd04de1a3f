#pragma once
// The sandbox's AppOpen ad: loads for a unit id, shows once through the presenter. See
// full_screen_ad.h for its events and failures. Main thread only.

#include "sdk/ads/full_screen_ad.h"

namespace engine::ads {

class AppOpenAd : public FullScreenAd {
 public:
  explicit AppOpenAd(std::string unitId) : FullScreenAd(AdFormat::AppOpen, std::move(unitId)) {}
  // Answers once, on the ad event path, with an ad or a load error (or neither; see above).
  static void Load(
      const std::string& unitId, const AdRequest& request,
      std::function<void(std::shared_ptr<AppOpenAd>, std::shared_ptr<LoadAdError>)> onLoaded) {
    (void)request;
    LoadAd<AppOpenAd>(AdFormat::AppOpen, unitId, std::move(onLoaded));
  }
  void Show() { ShowOnScreen(0.0f, nullptr); }
};

}  // namespace engine::ads
