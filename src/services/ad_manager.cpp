/*
 * Decides when ads may be shown and turns the network's events into answers for the game. Init
 * takes the remote limits and starts the adapter; when that reports completion, SetUpFormats
 * creates, wires and loads the formats that are switched on. Interstitial requests pass a chain of
 * gates, and a shown one starts a countdown that Update runs down and RestorePacing rebuilds after
 * a relaunch. A rewarded request stores its callback, which the adapter's close or failure event
 * answers later. Callbacks given to the adapter hold a Ref to this object and do nothing once it
 * is gone.
 */
#include "services/ad_manager.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/prefs.h"
#include "player/user_data.h"
#include "services/config_manager.h"

namespace {
// Whole seconds of the wall clock since AdManager::PacingEpoch.
int32_t PacingClock() {
  const auto secondsSinceEpoch = std::chrono::duration_cast<std::chrono::seconds>(
                                     engine::Application::Now().time_since_epoch())
                                     .count();
  // Clamped to what a 32-bit preference can hold: a clock set before PacingEpoch reads 0 rather
  // than a negative time, and one too far ahead stays at INT32_MAX.
  return static_cast<int32_t>(
      std::clamp<int64_t>(secondsSinceEpoch - AdManager::PacingEpoch, 0, INT32_MAX));
}
}  // namespace

void AdManager::ApplySettings() {
  using engine::Settings;
  enableBanner = Settings::Bool("ads.enableBanner", enableBanner);
  enableInterstitial = Settings::Bool("ads.enableInterstitial", enableInterstitial);
  enableRewarded = Settings::Bool("ads.enableRewarded", enableRewarded);
  enableAppOpenAd = Settings::Bool("ads.enableAppOpenAd", enableAppOpenAd);
  // Seconds within a day: anything else from the settings file is reported and ignored.
  delayShowInterstitial = static_cast<float>(
      Settings::NumberIn("ads.delayShowInterstitial", delayShowInterstitial, 0, 86400));
  rewardedGrantSeconds = static_cast<float>(
      Settings::NumberIn("ads.rewardedGrantSeconds", rewardedGrantSeconds, 0, 86400));
}

// The raw interface pointer cannot tell that its component was destroyed, so the Ref beside it
// does. Once the Ref turns false the pointer is dropped and the lookup runs again, which also
// picks up an adapter added later. Callers must handle null.
IAdNetwork* AdManager::adNetwork() {
  if (!_adNetwork || !adNetworkComponent) {
    _adNetwork = nullptr;
    if (IAdNetwork* found = gameObject()->GetComponent<IAdNetwork>()) {
      _adNetwork = found;
      // IAdNetwork is found as an interface, so a cast across to Component is needed before a Ref
      // can follow its lifetime.
      adNetworkComponent = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(found));
    } else if (!reportedMissingNetwork) {
      // Without an adapter every request is dropped; say so once rather than on every request.
      reportedMissingNetwork = true;
      engine::Log::Error(
          "AdManager on \"{}\" has no ad network adapter (IAdNetwork) on its object; ad requests "
          "are dropped",
          gameObject()->name);
    }
  }
  return _adNetwork;
}

void AdManager::Init(bool isInReview) {
  // The remote configuration has been waited for by now; what it names replaces the defaults.
  if (const ConfigManager* config = ConfigManager::Instance()) {
    // A limit the remote configuration leaves out keeps its present value.
    interstitialFirstLevel =
        config->appConfig.interstitialFirstLevel.value_or(interstitialFirstLevel);
    interstitialFirstSeconds =
        config->appConfig.interstitialFirstSeconds.value_or(interstitialFirstSeconds);
  }
  IAdNetwork* network = adNetwork();
  if (!network) return;
  engine::Ref<AdManager> self(this);
  // Registered before Init so that the completion cannot arrive while no callback is set.
  network->OnInitCompleted([self] {
    if (self) self->SetUpFormats();
  });
  network->Init(isInReview);
}

void AdManager::SetUpFormats() {
  IAdNetwork* network = adNetwork();
  if (!network) return;
  engine::Ref<AdManager> self(this);
  if (enableBanner) {
    network->InitBanner();
    network->LoadBanner();
    network->ShowBanner();
  }
  if (enableInterstitial) {
    // The adapter creates the format's component in this call and drops handlers given to it
    // earlier, so Init comes before the handlers, and the handlers before the first load.
    network->InitInterstitial();
    // A shown interstitial is used up, so closing it starts loading the next one.
    network->OnInterstitialClosed([self] {
      if (self && self->adNetwork()) self->adNetwork()->LoadInterstitial();
    });
    network->LoadInterstitial();
  }
  if (enableRewarded) {
    network->InitRewarded();
    network->OnUserEarnedReward([self] {
      if (self) self->isUserEarnedReward = true;
    });
    network->OnRewardedClosed([self] {
      if (self) self->OnRewardedAdClosed();
    });
    network->OnRewardedFailedToOpen([self] {
      if (self) self->OnRewardedAdFailedToOpen();
    });
    network->LoadRewarded();
  }
  if (enableAppOpenAd) {
    network->InitAppOpenAd();
    network->LoadAppOpenAd();
  }
}

void AdManager::ShowInterstitial() {
  if (!enableInterstitial) return;
  IAdNetwork* network = adNetwork();
  if (!network) return;
  // Tested before the pacing gates, so a request made with no ad ready still starts a load, even
  // if pacing would have refused it.
  if (!network->IsInterstitialAvailable()) {
    network->LoadInterstitial();
    return;
  }
  if (holdAfterLoss_) {
    engine::Log::Info("Skip show interstitial by first-try loss");
    return;
  }
  // With the limit at 5, a highest completed level of 4 is refused and 5 passes; the play-time
  // limit below works alike, so 299 seconds fail and 300 pass.
  if (UserData::GetHighestCompletedLevel() < interstitialFirstLevel) {
    engine::Log::Info("Skip show interstitial by first level");
    return;
  }
  if (UserData::GetPlayedSeconds() < interstitialFirstSeconds) {
    engine::Log::Info("Skip show interstitial by play time");
    return;
  }
  if (remainingDelayShowInterstitial > 0) {
    engine::Log::Info("Skip show interstitial by interval");
    return;
  }
  network->ShowInterstitial();
  // The delay starts only when an ad is shown; a skipped request leaves the countdown as it was.
  // The stamp saved next lets RestorePacing carry the wait into another run.
  remainingDelayShowInterstitial = delayShowInterstitial;
  engine::Prefs::SetInt(LastInterstitialKey, PacingClock());
}

void AdManager::RestorePacing() {
  if (!engine::Prefs::HasKey(LastInterstitialKey)) return;
  // Widened to 64 bits so that the subtraction cannot overflow whatever value was stored.
  const int64_t since =
      static_cast<int64_t>(PacingClock()) - engine::Prefs::GetInt(LastInterstitialKey);
  // With a delay of 180, an ad 50 seconds ago leaves 130 and one 500 seconds ago leaves 0. A clock
  // set back by 100 seconds gives 280, which is cut to 180.
  const float left =
      std::clamp(delayShowInterstitial - static_cast<float>(since), 0.0f, delayShowInterstitial);
  // Taking the larger value means restoring can lengthen a running countdown but never shorten it.
  remainingDelayShowInterstitial = std::max(remainingDelayShowInterstitial, left);
}

void AdManager::Update() {
  // The last step may end slightly below zero, as 0.01 less a 0.016 frame gives -0.006; the gate
  // tests for above zero, so that counts as finished.
  if (remainingDelayShowInterstitial > 0)
    remainingDelayShowInterstitial -= engine::Time::deltaTime();
}

void AdManager::ShowRewarded(const ActionOf<RewardedStatus>& callback) {
  if (!enableRewarded) return;
  // Reset and stored before the ad is shown, so a reward from an earlier video cannot count for
  // this one and the close event finds the new callback.
  isUserEarnedReward = false;
  rewardedCallback = callback;
  IAdNetwork* network = adNetwork();
  if (network && network->IsRewardedAvailable()) {
    network->ShowRewarded();
    return;
  }
  // The asker is told at once that there is no ad, while this load prepares one for a later
  // request.
  if (network) network->LoadRewarded();
  if (callback) callback(RewardedStatus::AdNotAvailable);
}

void AdManager::OnRewardedAdClosed() {
  if (IAdNetwork* network = adNetwork()) network->LoadRewarded();
  // The flag is read at this moment, so the reward event has to come before the close event to
  // count. The grant runs before the answer, so the asker's callback already sees its effect.
  if (isUserEarnedReward && rewardGrantedCallback) rewardGrantedCallback(rewardedGrantSeconds);
  if (rewardedCallback)
    rewardedCallback(isUserEarnedReward ? RewardedStatus::UserEarnedReward
                                        : RewardedStatus::UserCancel);
}

void AdManager::OnRewardedAdFailedToOpen() {
  // Without an answer the asker would wait for good (an offer left open, a booster's video
  // still marked as pending, so that the next video's reward would go to it).
  isUserEarnedReward = false;
  if (rewardedCallback) rewardedCallback(RewardedStatus::AdNotAvailable);
}

void AdManager::ShowBanner() {
  if (!enableBanner) return;
  if (IAdNetwork* network = adNetwork()) network->ShowBanner();
}

// Asks the adapter and not enableRewarded; an adapter whose rewarded format was never set up
// answers false.
bool AdManager::IsRewardedAvailable() {
  IAdNetwork* network = adNetwork();
  return network && network->IsRewardedAvailable();
}

bool AdManager::IsInterstitialAvailable() {
  IAdNetwork* network = adNetwork();
  return network && network->IsInterstitialAvailable();
}

bool AdManager::IsCoveringScreen() {
  IAdNetwork* network = adNetwork();
  return network && network->IsCoveringScreen();
}

void AdManager::ShowPrivacyOptionsForm() {
  if (IAdNetwork* network = adNetwork()) network->ShowPrivacyOptionsForm();
}

void AdManager::ShowAppOpenAdIfAvailable() {
  if (!enableAppOpenAd) return;
  if (IAdNetwork* network = adNetwork()) network->ShowAppOpenAdIfAvailable();
}
