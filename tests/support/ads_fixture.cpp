/*
 * Puts the ad services on a running engine and reads back what they log. SetUp gets analytics
 * ready first, CreateAds adds both ad components to one object, and StartAdsReady goes on from
 * kept consent to the first loads. A test then takes a Mark and checks later lines with Since or
 * InOrder.
 */
#include "support/ads_fixture.h"

#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/consent_information.h"
#include "sdk/analytics/analytics_sink.h"
#include "services/analytics_service.h"

void AdsFixture::SetUp() {
  EngineFixture::SetUp();
  engine().CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  Step();
  engine::analytics::WaitForDependencyChecks();
  Step();
  log_->Clear();
}

void AdsFixture::TearDown() {
  engine::ads::AdsSandbox::ResetForTesting();
  AdmobManager::ResetInitializationForTesting();
  engine::analytics::ResetForTesting();
  EngineFixture::TearDown();
}

void AdsFixture::CreateAds() {
  engine::GameObject* go = engine().CreateObject("AdManager");
  adManager = go->AddComponent<AdManager>([](AdManager& m) {
    // Runs first so that the zeros below have the last word over the settings.
    m.ApplySettings();
    // These tests are about what follows a new player's wait for the first interstitial.
    m.interstitialFirstLevel = 0;
    m.interstitialFirstSeconds = 0;
  });
  admobManager = go->AddComponent<AdmobManager>([](AdmobManager& m) { m.ApplySettings(); });
  Step();
}

void AdsFixture::KeepConsent(engine::ads::ConsentStatus status) {
  engine::Prefs::SetInt(engine::ads::ConsentInformation::StatusKey, static_cast<int>(status));
}

void AdsFixture::StartAdsReady(bool isInReview) {
  KeepConsent(engine::ads::ConsentStatus::Obtained);
  if (!adManager) CreateAds();
  ads().Init(isInReview);
  StepSeconds(1.6);
}

engine::ads::HeadlessPresenter& AdsFixture::presenter() {
  return *engine::ads::AdsSandbox::headless();
}

std::vector<std::string> AdsFixture::Since(size_t mark) const {
  auto all = log_->Texts();
  // The clamp makes a mark past the end give an empty list.
  return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
}

bool AdsFixture::InOrder(size_t mark, const std::vector<std::string>& expected) const {
  auto lines = Since(mark);
  size_t i = 0;
  // One greedy pass: {A, B} is found in A, X, B but not in B, A. A repeated entry needs a line of
  // its own, and an empty list passes.
  for (const auto& l : lines)
    if (i < expected.size() && l == expected[i]) ++i;
  return i == expected.size();
}
