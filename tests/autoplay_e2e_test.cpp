// End-to-end: the autoplay bot plays the real game through the pointer path and the save store,
// the analytics file and its level_end lines tell what happened.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_binary.h"
#include "support/save_store_file.h"
#include "support/temp_assets.h"

namespace {

// Picks out of a run's output or a file's text the JSON objects whose "event" equals the given
// name, in the order they were written, so index i in the tests is the i-th level played.
std::vector<nlohmann::json> JsonLines(const std::string& text, const std::string& event) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a line that is not JSON parses to a discarded value, which is no
    // object. Ordinary log text between the events is thus skipped, and value() is called on
    // objects only.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == event) out.push_back(j);
  }
  return out;
}

// A file that cannot be opened gives an empty string, so the caller's count of events fails, not
// this read.
std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

int Pref(const std::string& dir, const char* key) {
  return SaveStoreFile(dir + "/prefs.sqlite3").Int(key);
}

TEST(AutoplayE2E, FiveLevelsWonScoresSavedAndEventsSent) {
  TempDir d;
  auto r = RunTripile("--headless --autoplay --levels 5 --seed 7 --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto ends = JsonLines(r.out, "level_end");
  ASSERT_EQ(ends.size(), 5u) << r.out;
  int total = 0, best = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ends[i]["level"], i + 1);
    EXPECT_EQ(ends[i]["result"], "win");
    EXPECT_EQ(ends[i]["random"], false);
    EXPECT_EQ(ends[i]["score"], ends[i]["pieces"].get<int>() * 10);
    total += ends[i]["score"].get<int>();
    best = std::max(best, ends[i]["score"].get<int>());
  }
  EXPECT_EQ(Pref(d.path, "highest_completed_level"), 5);
  EXPECT_EQ(Pref(d.path, "is_tutorial_completed"), 1);
  EXPECT_EQ(Pref(d.path, "total_score"), total);
  EXPECT_EQ(Pref(d.path, "high_score"), best);

  auto events = JsonLines(Slurp(d.path + "/analytics.jsonl"), "game_end");
  ASSERT_EQ(events.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    std::map<std::string, nlohmann::json> p;
    for (auto& param : events[i]["params"]) p[param["name"]] = param;
    EXPECT_EQ(p["level"]["kind"], "integer");
    EXPECT_EQ(p["level"]["value"], i + 1);
    EXPECT_EQ(p["score"]["value"], ends[i]["score"]);
    EXPECT_EQ(p["result"]["kind"], "text");
    EXPECT_EQ(p["result"]["value"], "win");
    EXPECT_EQ(p["game_duration"]["kind"], "float");
    EXPECT_NEAR(p["game_duration"]["value"].get<double>(), ends[i]["game_seconds"].get<double>(),
                0.06);
    EXPECT_EQ(p["average_move_duration"]["kind"], "float");
    EXPECT_NEAR(p["average_move_duration"]["value"].get<double>(),
                p["game_duration"]["value"].get<double>() / (ends[i]["pieces"].get<double>() / 3),
                1e-4);
    EXPECT_EQ(p["hard_mode"]["kind"], "integer");
    EXPECT_EQ(p["hard_mode"]["value"], 0);
  }
}

TEST(AutoplayE2E, ASlowPlayerLosesLevelTwoOnItsClockAndPlaysItAgainNextTime) {
  TempDir d;
  auto r = RunTripile("--headless --autoplay --autoplay-pace 30 --levels 2 --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto ends = JsonLines(r.out, "level_end");
  ASSERT_EQ(ends.size(), 2u) << r.out;
  EXPECT_EQ(ends[0]["level"], 1);
  EXPECT_EQ(ends[0]["result"], "win");  // the tutorial cannot be lost
  EXPECT_EQ(ends[1]["level"], 2);
  EXPECT_EQ(ends[1]["result"], "lose");
  EXPECT_EQ(ends[1]["score"], 0);
  EXPECT_EQ(Pref(d.path, "highest_completed_level"), 1);
  // The same data directory without the slow pace: the stored 1 is the highest level won, so play
  // resumes at level 2.
  auto again = RunTripile("--headless --autoplay --levels 1 --data-dir " + d.path);
  auto next = JsonLines(again.out, "level_end");
  ASSERT_EQ(next.size(), 1u) << again.out;
  EXPECT_EQ(next[0]["level"], 2);
}

#ifdef TRIPILE_SANITIZED
// A constant instead of an #if around the test body, so both branches compile in either build.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The human model plays the tutorial (only the piece under the hand can be tapped) and a
// small level; no tap can come sooner than its base and motor time (0.30 + 0.10 s).
TEST(AutoplayE2E, TheHumanModelPlaysTheTutorialAndALevelAtAPersonsPace) {
  for (int level : {1, 3}) {
    SCOPED_TRACE(level);
    TempDir d;
    auto r = RunTripile("--headless --autoplay --autoplay-model human --seed 11 --level " +
                        std::to_string(level) + " --levels 1 --data-dir " + d.path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto ends = JsonLines(r.out, "level_end");
    ASSERT_EQ(ends.size(), 1u) << r.out;
    EXPECT_EQ(ends[0]["result"], "win") << ends[0].dump();
    if (level == 1) continue;  // the tutorial is guided, not searched
    const double taps = ends[0]["taps"].get<int>();
    EXPECT_GT(ends[0]["game_seconds"].get<double>(), (taps - 1) * 0.4 * 0.5) << ends[0].dump();
    EXPECT_GT(ends[0]["clock_left"].get<double>(), 0.0);
  }
}

TEST(AutoplayE2E, TheBotWinsEveryShippedLevelWithinItsClock) {
  if (kSanitized) {
    // A run over every level takes too long under the sanitizers; they get a largest level,
    // 60 matches of 36 pictures (180 pieces on the tray at once), played to its win.
    TempDir d;
    auto r =
        RunTripile("--headless --autoplay --seed 3 --level 194 --levels 1 --data-dir " + d.path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto ends = JsonLines(r.out, "level_end");
    ASSERT_EQ(ends.size(), 1u) << r.out;
    EXPECT_EQ(ends[0]["level"], 194);
    EXPECT_EQ(ends[0]["pieces"], 180);
    EXPECT_EQ(ends[0]["result"], "win") << ends[0].dump();
    return;
  }
  TempDir d;
  std::ifstream totalFile(std::string(TRIPILE_TEST_ASSETS) + "/Levels/total.txt");
  int total = 0;
  totalFile >> total;
  ASSERT_GE(total, 15);
  auto r = RunTripile("--headless --autoplay --seed 3 --levels " + std::to_string(total) +
                      " --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto ends = JsonLines(r.out, "level_end");
  ASSERT_EQ(ends.size(), static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    EXPECT_EQ(ends[i]["level"], i + 1);
    EXPECT_EQ(ends[i]["result"], "win") << ends[i].dump();
  }
}

// 600 tiles, far more than a level drops, stand over 4 units high and press on the walls. With
// walls as thin as the rim (0.4 units), a tile standing against one was pushed through it while
// the bot played, fell out of the world, and the level could not be won (2 piles of 14).
TEST(AutoplayE2E, TheBotWinsA600TileLevel) {
  if (kSanitized) GTEST_SKIP() << "a 600-tile level takes minutes under the sanitizers";
  // Level 51 of 51, as the stress benchmark makes it: the level count and the seed decide the
  // pile (the random level order and the theme draw first), and this one lost a tile that way.
  TempAssets assets;
  assets.WriteLevel(51, "Square", 200, 20);
  assets.WriteTotal(51);
  TempDir d;
  auto r = RunTripile("--headless --autoplay --seed 31 --level 51 --levels 1 --assets " +
                      assets.path + " --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto ends = JsonLines(r.out, "level_end");
  ASSERT_EQ(ends.size(), 1u) << r.out;
  EXPECT_EQ(ends[0]["pieces"], 600);
  EXPECT_EQ(ends[0]["result"], "win") << ends[0].dump();
}

// A refused level ends an autoplay run at once with a failing status and a line naming the
// file, for a missing file as for a malformed one; the levels before it are played.
TEST(AutoplayE2E, ARefusedLevelEndsTheRunAsAFailureNamingTheFile) {
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "malformed");
    TempAssets assets;
    for (int n = 1; n <= 4; ++n) assets.WriteLevel(n, "Square", 3, 3);
    assets.WriteTotal(4);
    const std::string file = assets.path + "/Levels/3.json";
    if (missing)
      std::filesystem::remove(file);
    else
      assets.WriteFile("Levels/3.json", "{\"comboCount\": 3, \"imageCount\": ");
    TempDir d;
    auto r = RunTripile("--headless --autoplay --seed 5 --level 2 --levels 5 --assets " +
                        assets.path + " --data-dir " + d.path);
    EXPECT_NE(r.exitCode, 0) << r.err;
    // Level 2 (--level), then the tutorial (a fresh save), then level 3 is refused.
    EXPECT_EQ(JsonLines(r.out, "level_end").size(), 2u) << r.out;
    EXPECT_NE(r.err.find("Autoplay stops: the level file "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Levels/3"), std::string::npos) << r.err;
  }
}

}  // namespace
