/*
 * Holds one app-open ad at a time, shows it while it is still valid and asks for the next when it
 * closes. A load that succeeds stores the ad, sets its expiry and attaches the handlers; the
 * closed handler calls LoadAd again, which destroys the shown ad first. A failed load or a failed
 * opening is only logged, so the next attempt must come from a caller.
 */
#include "services/app_open_controller.h"

#include "engine/app/application.h"
#include "engine/core/log.h"

using engine::Log;
namespace ads = engine::ads;

void AdmobAppOpenAd::LoadAd() {
  // DestroyAd uses the pointer without a test, so this check is what lets the first load through.
  if (_appOpenAd) DestroyAd();
  Log::Info("Loading app open ad.");
  engine::Ref<AdmobAppOpenAd> self(this);
  ads::AppOpenAd::Load(
      unitId, ads::AdRequest{},
      [self](const std::shared_ptr<ads::AppOpenAd>& ad,
             const std::shared_ptr<ads::LoadAdError>& error) {
        if (error) {
          Log::Error("App open ad failed to load an ad with error : " + error->ToString());
          return;
        }
        if (!ad) {
          Log::Error(
              "Unexpected error: App open ad load event fired with  null ad and null error.");
          return;
        }
        Log::Info("App open ad loaded");
        if (!self) return;
        self->_appOpenAd = ad;
        // Validity counts from the arrival of the ad, not from the request: one that arrives at
        // 10:00 can be shown until just before 14:00.
        self->_expireTime = engine::Application::Now() + self->TIMEOUT;
        self->RegisterEventHandlers(ad);
      });
}

bool AdmobAppOpenAd::IsAdAvailable() const {
  return _appOpenAd && _appOpenAd->CanShowAd() && engine::Application::Now() < _expireTime;
}

// Both callers have checked IsAdAvailable, so _appOpenAd is set here. The hook runs before the ad
// goes up.
void AdmobAppOpenAd::Show() {
  Log::Info("Showing app open ad.");
  if (onBeforeShowAd) onBeforeShowAd();
  _appOpenAd->Show();
}

void AdmobAppOpenAd::ShowAd() {
  // An expired ad also counts as not ready, so the LoadAd below replaces it.
  if (IsAdAvailable()) return Show();
  Log::Info("App open ad is not ready yet.");
  LoadAd();
}

void AdmobAppOpenAd::ShowAdIfAvailable() {
  if (IsAdAvailable()) return Show();
  Log::Info("App open ad is not ready yet.");
}

void AdmobAppOpenAd::DestroyAd() {
  Log::Info("Destroying app open ad.");
  _appOpenAd->Destroy();
  _appOpenAd.reset();
}

void AdmobAppOpenAd::RegisterEventHandlers(const std::shared_ptr<ads::AppOpenAd>& ad) {
  engine::Ref<AdmobAppOpenAd> self(this);
  ad->OnAdPaid = [](const ads::AdValue&) {};
  ad->OnAdImpressionRecorded = [] {};
  ad->OnAdClicked = [] {};
  ad->OnAdFullScreenContentOpened = [] { Log::Info("App open ad full screen content opened."); };
  ad->OnAdFullScreenContentClosed = [self] {
    Log::Info("App open ad full screen content closed.");
    if (self) self->LoadAd();
  };
  ad->OnAdFullScreenContentFailed = [](const ads::AdError& error) {
    Log::Error("App open ad failed to open full screen content with error : " + error.ToString());
  };
}
