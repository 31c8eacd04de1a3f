// The shipped game's service start-up, run as the player gets it (headless): the first run asks
// for consent (the headless overlay answers), starts the ads and loads the formats; the next run
// starts them at once from the kept consent.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace {

TEST(AdsEndToEnd, FirstRunAsksForConsentAndTheNextStartsFromTheKeptAnswer) {
  TempDir data;
  const std::string args = "--headless --frames 240 --data-dir " + data.path;
  const RunResult first = RunTripile(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  for (const char* line : {"isLoadConfigDone: True, isLoadConfigTimeout: False", "Google Mobile Ads consent updated: Obtained",
                           "Google Mobile Ads initialization complete.", "Interstitial ad loaded", "Rewarded ad loaded",
                           "Banner view loaded"})
    EXPECT_NE(first.err.find(line), std::string::npos) << line;
  EXPECT_LT(first.err.find("Google Mobile Ads consent updated: Obtained"), first.err.find("Google Mobile Ads Initializing."));

  const RunResult second = RunTripile(args);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Kept consent: the start is under way before the refresh answers.
  EXPECT_LT(second.err.find("Google Mobile Ads Initializing."), second.err.find("Google Mobile Ads consent updated: Obtained"));
}

}  // namespace
