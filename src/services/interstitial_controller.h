#pragma once
// The interstitial format's controller: holds at most one interstitial of the ads platform and
// runs its cycle (load, keep, show, react to its events; the next load destroys it). Added to
// the adapter's object by AdmobManager::InitInterstitial. Reports each impression to analytics.
//
// Depends on the ads platform and Tracking. Main thread only. Failures are logged, never
// retried.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/interstitial_ad.h"
#include "utils/action_utils.h"

class AdmobInterstitial : public engine::ComponentOf<AdmobInterstitial> {
 public:
  ENGINE_COMPONENT_NAME(AdmobInterstitial)
  AdmobInterstitial() = default;
  AdmobInterstitial(const AdmobInterstitial& o)
      : ComponentOf(o), unitId(o.unitId) {}  // a copy holds no ad

  std::string unitId;
  std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
  Action interstitialClosedCallback;
  Action onBeforeShowAd;

  void Init(const std::string& id) { unitId = id; }
  void OnInterstitialClosed(Action callback) { interstitialClosedCallback = std::move(callback); }
  void OnBeforeShowAd(Action callback) { onBeforeShowAd = std::move(callback); }
  void LoadAd();
  bool IsInterstitialAvailable() const;
  void ShowAd();

 private:
  void DestroyAd();
  void RegisterEventHandlers(const std::shared_ptr<engine::ads::InterstitialAd>& ad);
};
