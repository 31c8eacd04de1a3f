// The same-everywhere transcendentals: exact values where the answer is known, the special
// cases, and within one ulp of the C library over the game's ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/det_math.h"

namespace det = engine::det;

namespace {

// Reads both floats as integers, so neighbouring floats of the same sign differ by 1: 1.0f is
// 0x3F800000 and the next float up is 0x3F800001. The count means a distance only when both values
// are finite and share a sign.
int32_t Ulps(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::abs(ia - ib);
}

TEST(DetMathTest, KnownValuesAndSpecialCases) {
  const float pi = 3.14159265358979f;
  EXPECT_EQ(det::Sin(0.0f), 0.0f);
  EXPECT_EQ(det::Cos(0.0f), 1.0f);
  EXPECT_EQ(det::Exp(0.0f), 1.0f);
  EXPECT_EQ(det::Pow(2.0f, 10.0f), 1024.0f);
  EXPECT_EQ(det::Pow(-2.0f, 3.0f), -8.0f);
  EXPECT_EQ(det::Pow(0.5f, 2.0f), 0.25f);
  EXPECT_EQ(det::Pow(0.0f, 3.0f), 0.0f);
  EXPECT_EQ(det::Acos(1.0f), 0.0f);
  EXPECT_EQ(det::Acos(-1.0f), pi);
  EXPECT_EQ(det::Atan2(0.0f, -1.0f), pi);
  // The sign of a zero y picks the side of the cut along negative x: +0 gives pi, -0 gives -pi.
  EXPECT_EQ(det::Atan2(-0.0f, -1.0f), -pi);
  EXPECT_EQ(det::Atan2(1.0f, 0.0f), pi / 2.0f);
  EXPECT_EQ(det::Atan2(-1.0f, 0.0f), -pi / 2.0f);
  EXPECT_EQ(det::Atan2(1.0f, 1.0f), pi / 4.0f);
  // EXPECT_EQ treats -0 and +0 as equal, so the sign bit is checked directly.
  EXPECT_TRUE(std::signbit(det::Atan2(-0.0f, 1.0f)));
  const float inf = std::numeric_limits<float>::infinity();
  for (float nan : {det::Sin(inf), det::Cos(-inf), det::Acos(1.5f), det::Pow(-2.0f, 0.5f),
                    det::Tan(inf), det::Asin(-2.0f)})
    EXPECT_TRUE(std::isnan(nan));
  // The true results lie outside float's range, so they must settle at zero and infinity.
  EXPECT_EQ(det::Exp(-1000.0f), 0.0f);
  EXPECT_EQ(det::Exp(1000.0f), inf);
}

TEST(DetMathTest, WithinAnUlpOfTheCLibraryOverTheGamesRanges) {
  int32_t worst[8] = {};
  for (int i = -200000; i <= 200000; ++i) {
    const float angle = static_cast<float>(i) * 1.7e-4f;       // about +-5.4 turns
    const float unit = static_cast<float>(i) * 5e-6f;          // [-1, 1]
    const float t = static_cast<float>(i + 200000) * 2.5e-6f;  // an ease's [0, 1]
    // The order here fixes the index k in the trace below: 0 is Sin, 7 is the power of two, whose
    // exponent runs from -10 to 0.
    const int32_t ulps[8] = {
        Ulps(det::Sin(angle), std::sin(angle)),
        Ulps(det::Cos(angle), std::cos(angle)),
        Ulps(det::Atan2(angle, 0.7f), std::atan2(angle, 0.7f)),
        Ulps(det::Acos(unit), std::acos(unit)),
        Ulps(det::Asin(unit), std::asin(unit)),
        Ulps(det::Exp(unit * 20.0f), std::exp(unit * 20.0f)),
        Ulps(det::Pow(1.0f - t, 3.0f), std::pow(1.0f - t, 3.0f)),
        Ulps(det::Pow(2.0f, 10.0f * t - 10.0f), std::pow(2.0f, 10.0f * t - 10.0f))};
    for (int k = 0; k < 8; ++k) worst[k] = std::max(worst[k], ulps[k]);
  }
  // Checking the maxima after the sweep gives at most one failure per function, not one per
  // sample.
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LE(worst[k], 1);
  }
}

}  // namespace
