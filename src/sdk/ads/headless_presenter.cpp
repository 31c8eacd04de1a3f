/*
 * Stands in for a screen by remembering what it was asked to show and answering on timers. A
 * stored callback means that the ad or form is showing, so closing or answering clears it. Timers
 * and direct calls end in the same two methods, which do nothing when no callback is held.
 */
#include "sdk/ads/headless_presenter.h"

#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/platform/main_thread_queue.h"

namespace engine::ads {

void HeadlessPresenter::ShowFullScreen(const FullScreenPresentation& ad,
                                       std::function<void()> onClose) {
  fullScreen_ = ad;
  onClose_ = std::move(onClose);
  ++fullScreenShows_;
  // Each show and each close changes showId_. If show 1 is closed by hand, the counter goes to 2
  // and the next show takes 3, so the first timer cannot close the second ad.
  const uint64_t id = ++showId_;
  const double after = Settings::Number("ads.sandbox.autoCloseSeconds", 6.0);
  MainThreadQueue::Get().After(after, [this, id, alive = std::weak_ptr<int>(token_)] {
    if (alive.lock() && showId_ == id) CloseFullScreen();
  });
}

void HeadlessPresenter::CloseFullScreen() {
  if (!onClose_) return;
  // The callback is moved out and cleared before it runs, so the ad already counts as closed
  // inside it and a new show started there is not wiped.
  auto cb = std::move(onClose_);
  onClose_ = nullptr;
  ++showId_;
  cb();
}

void HeadlessPresenter::ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer) {
  onAnswer_ = std::move(onAnswer);
  ++consentFormShows_;
  const uint64_t id = ++formId_;
  // The answer is fixed when the form opens; changing the setting during the wait has no effect on
  // it.
  const std::string word = Settings::String("ads.sandbox.consentAnswer", "consent");
  ConsentAnswer answer = ConsentAnswer::Consent;
  if (word == "decline")
    answer = ConsentAnswer::DoNotConsent;
  else if (word == "dismiss")
    answer = ConsentAnswer::Dismissed;
  else if (word != "consent")
    Log::Error(
        "Setting ads.sandbox.consentAnswer holds \"{}\"; expected consent, decline or dismiss; "
        "answering consent",
        word);
  MainThreadQueue::Get().After(Settings::Number("ads.sandbox.consentAnswerSeconds", 1.0),
                               [this, id, answer, alive = std::weak_ptr<int>(token_)] {
                                 if (alive.lock() && formId_ == id) AnswerConsentForm(answer);
                               });
}

void HeadlessPresenter::AnswerConsentForm(ConsentAnswer answer) {
  if (!onAnswer_) return;
  auto cb = std::move(onAnswer_);
  onAnswer_ = nullptr;
  ++formId_;
  cb(answer);
}

void HeadlessPresenter::ShowBanner(const BannerPresentation& banner) {
  banner_ = banner;
  bannerVisible_ = true;
}

}  // namespace engine::ads
