/*
 * Covers the screen while an interstitial is awaited. Show activates the cover and starts the
 * time-out; from then on Update polls for an ad each frame, and whichever of the two finishes
 * first hides the cover. At the time-out one last check still shows an ad that is ready.
 */
#include "ui/interstitial_loading_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "services/ad_manager.h"

void InterstitialLoadingPanel::Awake() {
  if (!loadingIcon)
    if (engine::Transform* icon = transform()->Find("LoadingIcon"))
      loadingIcon = engine::Ref<engine::GameObject>(icon->gameObject());
}

void InterstitialLoadingPanel::OnCloned(const engine::CloneMap& map) { map.Remap(loadingIcon); }

void InterstitialLoadingPanel::Show() {
  gameObject()->SetActive(true);
  (void)StartTask(TimeOut());
}

engine::Task InterstitialLoadingPanel::TimeOut() {
  co_await engine::Wait(TimeOutSeconds);
  gameObject()->SetActive(false);
  if (InterstitialReady()) ShowInterstitialAndTracking();
}

void InterstitialLoadingPanel::Update() {
  if (loadingIcon)
    loadingIcon->transform()->Rotate(
        {0.0f, 0.0f, -SpinDegreesPerSecond * engine::Time::deltaTime()});
  if (InterstitialReady()) {
    // Hiding comes first: an inactive cover stops polling, so the next frame cannot request a
    // second ad.
    gameObject()->SetActive(false);
    ShowInterstitialAndTracking();
  }
}

void InterstitialLoadingPanel::ShowInterstitialAndTracking() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}

// A run without the ad services (a test scene) simply never gets an ad.
bool InterstitialLoadingPanel::InterstitialReady() {
  AdManager* ads = AdManager::Instance();
  return ads && ads->IsInterstitialAvailable();
}
