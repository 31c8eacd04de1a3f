/*
 * Creates one bottom banner view on the first load and reuses it for later loads, for showing and
 * for hiding. The event handlers at most write a log line, so after a failed load the view stays
 * in place and the next LoadAd call asks it again.
 */
#include "services/banner_controller.h"

#include "engine/core/log.h"

using engine::Log;
namespace ads = engine::ads;

void AdmobBanner::LoadAd() {
  // unitId is read only when the view is created, so Init must come before the first load; a later
  // id does not reach an existing view.
  if (!bannerView) CreateBannerView();
  bannerView->LoadAd(ads::AdRequest{});
  Log::Info("Loading banner ad.");
}

void AdmobBanner::CreateBannerView() {
  Log::Info("Creating banner view.");
  if (bannerView) DestroyAd();
  const ads::AdSize size = ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
      ads::AdSize::FullWidth);
  bannerView = std::make_shared<ads::BannerView>(unitId, size, ads::AdPosition::Bottom);
  // Attached before LoadAd sends its request, so the first load's result already finds its
  // handlers.
  ListenToAdEvents();
}

void AdmobBanner::ShowAd() {
  if (!bannerView) return;
  bannerView->Show();
  Log::Info("Showing banner view.");
}

void AdmobBanner::HideAd() {
  if (!bannerView) return;
  bannerView->Hide();
  Log::Info("Hiding banner view.");
}

void AdmobBanner::DestroyAd() {
  if (!bannerView) return;
  Log::Info("Destroying banner view.");
  bannerView->Destroy();
  bannerView.reset();
}

void AdmobBanner::ListenToAdEvents() {
  bannerView->OnBannerAdLoaded = [] { Log::Info("Banner view loaded"); };
  bannerView->OnBannerAdLoadFailed = [](const ads::LoadAdError& error) {
    Log::Error("Banner view failed to load an ad with error: " + error.ToString());
  };
  bannerView->OnAdPaid = [](const ads::AdValue&) {};
  bannerView->OnAdImpressionRecorded = [] {};
  bannerView->OnAdClicked = [] {};
  bannerView->OnAdFullScreenContentOpened = [] {
    Log::Info("Banner view full screen content opened.");
  };
  bannerView->OnAdFullScreenContentClosed = [] {
    Log::Info("Banner view full screen content closed.");
  };
}
