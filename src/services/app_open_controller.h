#pragma once
// The app-open format's controller: like the interstitial's, with a 4-hour validity from each
// load (local wall clock, Application::Now), a show that loads when nothing is ready, and a
// reload of its own after every close. Added by AdmobManager::InitAppOpenAd. Main thread only.

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/app_open_ad.h"
#include "utils/action_utils.h"

class AdmobAppOpenAd : public engine::ComponentOf<AdmobAppOpenAd> {
 public:
  ENGINE_COMPONENT_NAME(AdmobAppOpenAd)
  AdmobAppOpenAd() = default;
  AdmobAppOpenAd(const AdmobAppOpenAd& o) : ComponentOf(o), unitId(o.unitId) {}

  std::string unitId;
  const std::chrono::system_clock::duration TIMEOUT = std::chrono::hours(4);
  std::chrono::system_clock::time_point _expireTime{};
  std::shared_ptr<engine::ads::AppOpenAd> _appOpenAd;
  Action onBeforeShowAd;

  void Init(const std::string& id) { unitId = id; }
  void OnBeforeShowAd(Action callback) { onBeforeShowAd = std::move(callback); }
  void LoadAd();
  // Shows the ready ad; with none ready, says so and loads one.
  void ShowAd();
  // Shows the ready ad; with none ready, only says so.
  void ShowAdIfAvailable();

 private:
  bool IsAdAvailable() const;
  void Show();
  void DestroyAd();
  void RegisterEventHandlers(const std::shared_ptr<engine::ads::AppOpenAd>& ad);
};
