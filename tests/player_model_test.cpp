// The human player model: the search time worked out by hand for a few scenes, the direction of
// every factor, and the seeded spread between and within players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drivers/player_model.h"

namespace {

TEST(PlayerModelTest, ExpectedTapTimesWorkedOutByHand) {
  struct Case {
    const char* what;
    SearchScene scene;
    double seconds;
  } cases[] = {
      // 0.30 + 4 glanced x 0.040 x 0.6 + (0.10 + 0.15 x log2 1)
      {"a fresh start among one picture", {10, 1, -1, 0.0f, false, 0.0f}, 0.496},
      // (99 + 1) / (1 + 1) = 50 inspected x 0.040 at 20 pictures + 0.10 + 0.15 x log2 4
      {"the last copy among 99", {99, 20, 1, 0.0f, false, 3.0f}, 2.7},
      {"one of four copies", {99, 20, 4, 0.0f, false, 3.0f}, 1.5},
      {"half hidden", {99, 20, 1, 0.5f, false, 3.0f}, 3.7},  // 50 x 0.060
      {"3D pieces", {99, 20, 1, 0.0f, true, 3.0f}, 3.2},     // 50 x 0.050
      // (0 + 1) / (1 + 1) = 0.5 inspected at 0.024, the copies counted as at least one
      {"no piece in view", {0, 0, 0, 0.0f, false, 0.0f}, 0.412},
  };
  const PlayerModel model(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(model.ExpectedTapSeconds(c.scene), c.seconds, 1e-9);
  }
}

TEST(PlayerModelTest, MorePicturesOrFewerCopiesOrMoreHiddenTakeLonger) {
  const PlayerModel model(1);
  const SearchScene base{60, 10, 2, 0.2f, false, 2.0f};
  auto with = [&](auto change) {
    SearchScene s = base;
    change(s);
    return model.ExpectedTapSeconds(s);
  };
  const double t = model.ExpectedTapSeconds(base);
  EXPECT_GT(with([](SearchScene& s) { s.pictures = 20; }), t);
  EXPECT_LT(with([](SearchScene& s) { s.pictures = 2; }), t);
  EXPECT_GT(with([](SearchScene& s) { s.copies = 1; }), t);
  EXPECT_LT(with([](SearchScene& s) { s.copies = 5; }), t);
  EXPECT_GT(with([](SearchScene& s) { s.inView = 120; }), t);
  EXPECT_GT(with([](SearchScene& s) { s.hidden = 0.8f; }), t);
  EXPECT_GT(with([](SearchScene& s) { s.reach = 12.0f; }), t);
}

TEST(PlayerModelTest, EachSeedIsOnePlayerAndPlayersSpreadAroundTheMedian) {
  const SearchScene scene{60, 12, 2, 0.2f, false, 3.0f};
  PlayerModel a(42), b(42), c(43);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.TapSeconds(scene), b.TapSeconds(scene));
  EXPECT_NE(PlayerModel(42).speed(), c.speed());

  // Within one player: the mean tap is their speed x (expected time + the 0.10 s tail).
  PlayerModel p(7);
  double sum = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) sum += p.TapSeconds(scene);
  const double expected = p.speed() * (p.ExpectedTapSeconds(scene) + PlayerModel::TailSeconds);
  EXPECT_NEAR(sum / n, expected, 0.02 * expected);

  // Between players: the median speed is 1 and the log-spread is SpeedSigma.
  std::vector<double> logs;
  for (uint64_t seed = 0; seed < 2000; ++seed) logs.push_back(std::log(PlayerModel(seed).speed()));
  std::sort(logs.begin(), logs.end());
  EXPECT_NEAR(logs[logs.size() / 2], 0.0, 0.03);
  double ss = 0.0;
  for (double l : logs) ss += l * l;
  EXPECT_NEAR(std::sqrt(ss / logs.size()), PlayerModel::SpeedSigma, 0.02);
}

TEST(PlayerModelTest, WrongTapsGrowWithThePiecesInViewUpToTheCap) {
  auto rate = [](int inView) {
    PlayerModel p(11);
    const SearchScene s{inView, 10, 1, 0.0f, false, 1.0f};
    int wrong = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) wrong += p.WrongTap(s) ? 1 : 0;
    return std::pair{static_cast<double>(wrong) / n, p.care()};
  };
  const auto [few, care] = rate(10);
  EXPECT_NEAR(few, std::min(0.10, care * (0.01 + 0.0002 * 10)), 0.004);
  const auto [many, care2] = rate(150);
  EXPECT_NEAR(many, std::min(0.10, care2 * (0.01 + 0.0002 * 150)), 0.006);
  EXPECT_GT(many, few);
}

}  // namespace
