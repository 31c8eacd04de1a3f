#pragma once
// A headless engine with the ad services on one persistent object (AdManager + AdmobManager, as
// the boot scene has them), the analytics service ready, and the ads sandbox, the class-wide
// start state and the kept consent as a fresh install has them.

#include <string>
#include <vector>

#include "sdk/ads/headless_presenter.h"
#include "services/ad_manager.h"
#include "services/ad_network_adapter.h"
#include "support/engine_fixture.h"

class AdsFixture : public EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the ad object (after settings changes made by the test).
  void CreateAds();
  // Consent from an earlier run.
  static void KeepConsent(engine::ads::ConsentStatus status);
  // Init with consent kept as obtained, then runs until the first loads have answered.
  void StartAdsReady(bool isInReview = false);

  AdManager& ads() { return *adManager; }
  AdmobManager& admob() { return *admobManager; }
  engine::ads::HeadlessPresenter& presenter();

  // Index just past the last line logged so far, and the lines logged from an index on.
  size_t Mark() const { return log_->lines().size(); }
  std::vector<std::string> Since(size_t mark) const;
  // True when `expected` appear in this order (other lines may come between).
  bool InOrder(size_t mark, const std::vector<std::string>& expected) const;

  AdManager* adManager = nullptr;
  AdmobManager* admobManager = nullptr;
};
