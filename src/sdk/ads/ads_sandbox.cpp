#include "sdk/ads/ads_sandbox.h"

#include <thread>

#include "engine/app/settings.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/main_thread_queue.h"
#include "sdk/ads/headless_presenter.h"
#include "sdk/ads/mobile_ads.h"

namespace engine::ads {
namespace {
std::shared_ptr<AdOverlayPresenter>& Presenter() {
  static std::shared_ptr<AdOverlayPresenter> p = std::make_shared<HeadlessPresenter>();
  return p;
}
std::string Key(const char* key) { return std::string("ads.sandbox.") + key; }
}  // namespace

AdOverlayPresenter& AdsSandbox::presenter() { return *Presenter(); }

void AdsSandbox::SetPresenter(std::shared_ptr<AdOverlayPresenter> presenter) {
  Presenter() = presenter ? std::move(presenter) : std::make_shared<HeadlessPresenter>();
}

HeadlessPresenter* AdsSandbox::headless() {
  return dynamic_cast<HeadlessPresenter*>(Presenter().get());
}

void AdsSandbox::RaiseEvent(std::function<void()> event) {
  // A page has one thread (the browser build has no threads): events come on it, as a web ads
  // SDK raises them.
  if (!ThreadsAvailable() || MobileAds::raiseAdEventsOnMainThread()) {
    MainThreadQueue::Get().Post(std::move(event));
    return;
  }
  // The platform's own thread. The main thread waits for it, so nothing runs alongside; code
  // that needs the main thread sees that it is not on it.
  std::thread(std::move(event)).join();
}

void AdsSandbox::Later(double seconds, std::function<void()> work) {
  MainThreadQueue::Get().After(seconds, std::move(work));
}

double AdsSandbox::Number(const char* key, double fallback) {
  return Settings::Number(Key(key), fallback);
}
int64_t AdsSandbox::Int(const char* key, int64_t fallback, int64_t lo, int64_t hi) {
  return Settings::Int(Key(key), fallback, lo, hi);
}
bool AdsSandbox::Flag(const char* key, bool fallback) { return Settings::Bool(Key(key), fallback); }
std::string AdsSandbox::Text(const char* key, const std::string& fallback) {
  return Settings::String(Key(key), fallback);
}

void AdsSandbox::ResetForTesting() {
  MobileAds::ResetForTesting();
  SetPresenter(nullptr);
}

}  // namespace engine::ads
