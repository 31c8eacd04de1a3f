// The shipped game's service start-up, run as the player gets it (headless): the first run asks
// for consent (the headless overlay answers), starts the ads and loads the formats; the next run
// starts them at once from the kept consent.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace {

// Both lines are in the log, `earlier` before `later`.
::testing::AssertionResult Before(const std::string& log, const std::string& earlier,
                                  const std::string& later) {
  const size_t a = log.find(earlier), b = log.find(later);
  if (a == std::string::npos)
    return ::testing::AssertionFailure() << "no \"" << earlier << "\" in the log";
  if (b == std::string::npos)
    return ::testing::AssertionFailure() << "no \"" << later << "\" in the log";
  if (a > b)
    return ::testing::AssertionFailure() << "\"" << earlier << "\" comes after \"" << later << "\"";
  return ::testing::AssertionSuccess();
}

TEST(AdsEndToEnd, FirstRunAsksForConsentAndTheNextStartsFromTheKeptAnswer) {
  TempDir data;
  const std::string args = "--headless --frames 240 --data-dir " + data.path;
  const RunResult first = RunTripile(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  for (const char* line :
       {"isLoadConfigDone: True, isLoadConfigTimeout: False",
        "Google Mobile Ads consent updated: Obtained", "Google Mobile Ads initialization complete.",
        "Interstitial ad loaded", "Rewarded ad loaded", "Banner view loaded"})
    EXPECT_NE(first.err.find(line), std::string::npos) << line;
  EXPECT_TRUE(Before(first.err, "Google Mobile Ads consent updated: Obtained",
                     "Google Mobile Ads Initializing."));

  const RunResult second = RunTripile(args);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Kept consent: the start is under way before the refresh answers.
  EXPECT_TRUE(Before(second.err, "Google Mobile Ads Initializing.",
                     "Google Mobile Ads consent updated: Obtained"));
}

}  // namespace
