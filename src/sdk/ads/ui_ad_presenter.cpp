/*
 * Forwards ads, banners and the consent form to one overlay view, which holds the showing state
 * and the callbacks. With autoAnswer on, timers press the overlay's own buttons, so automatic runs
 * take the same path as a player's click.
 */
#include "sdk/ads/ui_ad_presenter.h"

#include "engine/app/settings.h"
#include "engine/core/engine.h"
#include "engine/platform/main_thread_queue.h"
#include "sdk/ads/ad_overlay_view.h"

namespace engine::ads {

// Needs a running engine, since Engine::current() is dereferenced. The show calls come through
// here, while the queries and HideBanner test view_ themselves and so never build an overlay.
AdOverlayView& UiAdPresenter::view() {
  if (!view_) view_ = Ref<AdOverlayView>(AdOverlayView::Create(*Engine::current()));
  return *view_;
}

void UiAdPresenter::ShowFullScreen(const FullScreenPresentation& ad,
                                   std::function<void()> onClose) {
  view().ShowFullScreen(ad, std::move(onClose));
  if (!autoAnswer_) return;
  const uint64_t id = ++showId_;
  MainThreadQueue::Get().After(Settings::Number("ads.sandbox.autoCloseSeconds", 6.0),
                               [this, id, alive = std::weak_ptr<int>(token_)] {
                                 // The token expires with the presenter and is tested first,
                                 // because the other checks read its members. A later show raises
                                 // showId_, so an older timer leaves the newer ad open.
                                 if (alive.lock() && id == showId_ && view_) view_->OnClickClose();
                               });
}

bool UiAdPresenter::isFullScreenShowing() const { return view_ && view_->isFullScreenShowing(); }

void UiAdPresenter::ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer) {
  view().ShowConsentForm(std::move(onAnswer));
  if (!autoAnswer_) return;
  const std::string word = Settings::String("ads.sandbox.consentAnswer", "consent");
  MainThreadQueue::Get().After(Settings::Number("ads.sandbox.consentAnswerSeconds", 1.0),
                               [this, word, alive = std::weak_ptr<int>(token_)] {
                                 if (!alive.lock() || !view_) return;
                                 // The word was read when the form opened. An unrecognised one
                                 // counts as consent, as in the headless presenter.
                                 if (word == "decline")
                                   view_->OnClickDoNotConsent();
                                 else if (word != "dismiss")
                                   view_->OnClickConsent();
                               });
}

bool UiAdPresenter::isConsentFormShowing() const { return view_ && view_->isConsentFormShowing(); }

void UiAdPresenter::ShowBanner(const BannerPresentation& banner) { view().ShowBanner(banner); }

void UiAdPresenter::HideBanner() {
  if (view_) view_->HideBanner();
}

}  // namespace engine::ads
