// End-to-end: --events tells an outside driver where to tap each piece, and a tap there (through
// the real pointer path of an input script) selects that piece.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_binary.h"

namespace {

std::vector<nlohmann::json> Events(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("event")) out.push_back(j);
  }
  return out;
}

std::vector<nlohmann::json> Only(const std::vector<nlohmann::json>& events, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& e : events)
    if (e["event"] == name) out.push_back(e);
  return out;
}

// The same headless run of a level twice (same seed, fixed clock: the same pile); the second one
// taps `target`'s point late, when the pile has long been still.
struct TapRun {
  nlohmann::json target;
  std::vector<nlohmann::json> events;  // of the run with the tap
};

TapRun TapOneTarget(const std::string& levelArgs) {
  constexpr int kFrames = 900, kTapFrame = 850;
  const std::string common = "--headless --events --seed 7 --frames " + std::to_string(kFrames) + " " + levelArgs;
  TapRun run;
  TempDir first;
  auto a = RunTripile(common + " --data-dir " + first.path);
  EXPECT_EQ(a.exitCode, 0) << a.err;
  auto starts = Only(Events(a.out), "play_start");
  if (starts.size() != 1u) {
    ADD_FAILURE() << "expected one play_start line:\n" << a.out;
    return run;
  }
  auto& targets = starts[0]["targets"];
  if (targets.empty()) {
    ADD_FAILURE() << "play_start lists no piece:\n" << a.out;
    return run;
  }
  for (auto& t : targets) {  // window pixels of the default 540x960 window
    EXPECT_GT(t["x"].get<double>(), 0.0);
    EXPECT_LT(t["x"].get<double>(), 540.0);
    EXPECT_GT(t["y"].get<double>(), 0.0);
    EXPECT_LT(t["y"].get<double>(), 960.0);
  }
  // The piece farthest from the middle row: a point read upside down would miss it.
  run.target = targets[0];
  for (auto& t : targets)
    if (std::abs(t["y"].get<double>() - 480.0) > std::abs(run.target["y"].get<double>() - 480.0)) run.target = t;

  TempDir second;
  const std::string script = second.path + "/tap.replay";
  std::ofstream(script) << kTapFrame << " tap " << run.target["x"].get<double>() << " " << run.target["y"].get<double>()
                        << "\n";
  auto b = RunTripile(common + " --replay " + script + " --data-dir " + second.path);
  EXPECT_EQ(b.exitCode, 0) << b.err;
  run.events = Events(b.out);
  return run;
}

TEST(EventsE2E, ATapAtAPlayStartPointSelectsThatPiece) {
  // Level 3 lists every piece in sight; the tutorial (level 1) only the one its hand points at,
  // since a tap anywhere else does nothing there.
  for (const std::string level : {"--level 3", ""}) {
    SCOPED_TRACE(level.empty() ? "tutorial" : level);
    TapRun run = TapOneTarget(level);
    if (run.target.is_null()) continue;
    ASSERT_GE(run.events.size(), 2u);
    EXPECT_EQ(run.events[0]["event"], "play_start");  // before the tap, and only once
    EXPECT_EQ(run.events[0]["level"], level.empty() ? 1 : 3);
    EXPECT_EQ(run.events[0]["tutorial"], level.empty());
    if (level.empty()) {
      EXPECT_EQ(run.events[0]["targets"].size(), 1u);
    }
    auto selected = Only(run.events, "piece_selected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]["picture"], run.target["picture"]);
    EXPECT_EQ(selected[0]["selected"], 1);
  }
}

TEST(EventsE2E, WithTheBotEveryMatchAndEveryLevelEndIsReportedOnce) {
  TempDir d;
  auto r = RunTripile("--headless --autoplay --levels 2 --events --seed 7 --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto events = Events(r.out);
  auto ends = Only(events, "level_end");
  ASSERT_EQ(ends.size(), 2u) << r.out;  // the bot's lines, not a second copy from the report
  EXPECT_EQ(Only(events, "play_start").size(), 2u);
  // A won level is one match per three pieces; each match is the third selection of a picture.
  size_t at = 0;
  for (auto& end : ends) {
    ASSERT_EQ(end["result"], "win");
    int matches = 0, picture = -1, last = 0;
    for (; at < events.size() && events[at] != end; ++at) {
      if (events[at]["event"] != "piece_selected") continue;
      const int k = events[at]["selected"].get<int>();
      const int p = events[at]["picture"].get<int>();
      // A selection of another picture starts again at 1; otherwise the count goes up by one.
      if (k != 1) {
        EXPECT_EQ(k, last + 1);
        EXPECT_EQ(p, picture);
      }
      picture = p;
      last = k == 3 ? 0 : k;
      if (k == 3) ++matches;
    }
    ++at;
    EXPECT_EQ(matches, end["pieces"].get<int>() / 3);
  }
}

}  // namespace
