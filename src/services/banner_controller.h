#pragma once
// The banner format's controller: one banner view at the bottom of the screen, at full width
// with the anchored adaptive height, created on the first load and kept for the run. It never
// asks for another load by itself. Added by AdmobManager::InitBanner. Main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/banner_view.h"

class AdmobBanner : public engine::ComponentOf<AdmobBanner> {
 public:
  ENGINE_COMPONENT_NAME(AdmobBanner)
  AdmobBanner() = default;
  AdmobBanner(const AdmobBanner& o) : ComponentOf(o), unitId(o.unitId) {}

  std::string unitId;
  std::shared_ptr<engine::ads::BannerView> bannerView;

  void Init(const std::string& id) { unitId = id; }
  void LoadAd();
  void ShowAd();
  void HideAd();

 private:
  void CreateBannerView();
  void DestroyAd();
  void ListenToAdEvents();
};
