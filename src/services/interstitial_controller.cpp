/*
 * Loads an interstitial, keeps it until the next load and passes its close on to the registered
 * callback. LoadAd drops the held ad before it asks for another, so nothing is available until the
 * new one arrives. Nothing here loads again after a close, so the caller has to ask.
 */
#include "services/interstitial_controller.h"

#include "engine/core/log.h"
#include "services/tracking.h"

using engine::Log;
namespace ads = engine::ads;

void AdmobInterstitial::LoadAd() {
  if (interstitialAd) DestroyAd();
  Log::Info("Loading interstitial ad.");
  engine::Ref<AdmobInterstitial> self(this);
  ads::InterstitialAd::Load(
      unitId, ads::AdRequest{},
      [self](const std::shared_ptr<ads::InterstitialAd>& ad,
             const std::shared_ptr<ads::LoadAdError>& error) {
        // A failed load leaves interstitialAd empty, because LoadAd has already destroyed the
        // previous ad.
        if (error) {
          Log::Error("Interstitial ad failed to load an ad with error : " + error->ToString());
          return;
        }
        if (!ad) {
          Log::Error(
              "Unexpected error: Interstitial load event fired with null ad and null error.");
          return;
        }
        Log::Info("Interstitial ad loaded");
        if (!self) return;
        self->interstitialAd = ad;
        self->RegisterEventHandlers(ad);
      });
}

bool AdmobInterstitial::IsInterstitialAvailable() const {
  // Holding an ad is not enough: the platform must also say that it can be shown.
  return interstitialAd && interstitialAd->CanShowAd();
}

void AdmobInterstitial::ShowAd() {
  if (!IsInterstitialAvailable()) {
    Log::Error("Interstitial ad is not ready yet.");
    return;
  }
  Log::Info("Showing interstitial ad.");
  // Runs only past the availability check, so a refused call never triggers the hook.
  if (onBeforeShowAd) onBeforeShowAd();
  interstitialAd->Show();
}

void AdmobInterstitial::DestroyAd() {
  Log::Info("Destroying interstitial ad.");
  interstitialAd->Destroy();
  interstitialAd.reset();
}

void AdmobInterstitial::RegisterEventHandlers(const std::shared_ptr<ads::InterstitialAd>& ad) {
  engine::Ref<AdmobInterstitial> self(this);
  ad->OnAdPaid = [](const ads::AdValue&) {};
  // Counted when the platform records the impression, not when ShowAd is called.
  ad->OnAdImpressionRecorded = [] { BaseLibs::Tracking::InterstitialImpression(); };
  ad->OnAdClicked = [] {};
  ad->OnAdFullScreenContentOpened = [] {
    Log::Info("Interstitial ad full screen content opened.");
  };
  ad->OnAdFullScreenContentClosed = [self] {
    Log::Info("Interstitial ad full screen content closed.");
    // The callback is read when the ad closes, so one registered after the load still runs, and a
    // newer one replaces the older.
    if (self && self->interstitialClosedCallback) self->interstitialClosedCallback();
  };
  ad->OnAdFullScreenContentFailed = [](const ads::AdError& error) {
    Log::Error("Interstitial ad failed to open full screen content with error : " +
               error.ToString());
  };
}
