// End-to-end: --events tells an outside driver where to tap each piece, and a tap there (through
// the real pointer path of an input script) selects that piece.
#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<nlohmann::json> Only(const std::vector<nlohmann::json>& events,
                                 const std::string& name) {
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
  const std::string common =
      "--headless --events --seed 7 --frames " + std::to_string(kFrames) + " " + levelArgs;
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
  // The piece farthest from the middle row (a point read upside down would miss it); in the
  // tutorial the first, the hand's, the only one a tap selects there.
  run.target = targets[0];
  if (!starts[0]["tutorial"].get<bool>())
    for (auto& t : targets)
      if (std::abs(t["y"].get<double>() - 480.0) > std::abs(run.target["y"].get<double>() - 480.0))
        run.target = t;

  TempDir second;
  const std::string script = second.path + "/tap.replay";
  std::ofstream(script) << kTapFrame << " tap " << run.target["x"].get<double>() << " "
                        << run.target["y"].get<double>() << "\n";
  auto b = RunTripile(common + " --replay " + script + " --data-dir " + second.path);
  EXPECT_EQ(b.exitCode, 0) << b.err;
  run.events = Events(b.out);
  return run;
}

TEST(EventsE2E, ATapAtAPlayStartPointSelectsThatPiece) {
  // Level 3 and the tutorial (level 1: three pictures, three pieces of each) list every piece in
  // sight; in the tutorial the hand's piece comes first.
  for (const std::string level : {"--level 3", ""}) {
    SCOPED_TRACE(level.empty() ? "tutorial" : level);
    TapRun run = TapOneTarget(level);
    if (run.target.is_null()) continue;
    auto starts = Only(run.events, "play_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["level"], level.empty() ? 1 : 3);
    EXPECT_EQ(starts[0]["tutorial"], level.empty());
    if (level.empty()) {
      EXPECT_EQ(starts[0]["targets"].size(), 9u);
    }
    // The start is reported before the tap's selection.
    auto first = std::find_if(run.events.begin(), run.events.end(), [](auto& e) {
      return e["event"] == "play_start" || e["event"] == "piece_selected";
    });
    EXPECT_EQ((*first)["event"], "play_start");
    auto selected = Only(run.events, "piece_selected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]["picture"], run.target["picture"]);
    EXPECT_EQ(selected[0]["selected"], 1);
  }
}

TEST(EventsE2E, APopupsReportedButtonPointsPressItsButtonsAndTheNextStartReadsTheSetting) {
  const std::string common = "--headless --events --seed 7 --frames 900 --level 3";
  TempDir d;
  const std::string open = d.path + "/open.replay", flip = d.path + "/flip.replay";
  std::ofstream(open) << "700 press PlayPanel.OnClickSetting\n";
  auto a = RunTripile(common + " --replay " + open + " --data-dir " + d.path);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  auto starts = Only(Events(a.out), "play_start");
  ASSERT_EQ(starts.size(), 1u) << a.out;
  EXPECT_EQ(starts[0]["settings"]["sound"], true);  // a fresh store: every setting on
  bool settingButton = false;
  for (auto& b : starts[0]["buttons"]) settingButton |= b["name"] == "PlayPanel.OnClickSetting";
  EXPECT_TRUE(settingButton);
  // The consent form of a first run (it answers itself in a headless run), then the settings.
  auto shown = Only(Events(a.out), "popup_shown");
  ASSERT_EQ(shown.size(), 2u) << a.out;
  EXPECT_EQ(shown[0]["popup"], "AdOverlay");
  shown.erase(shown.begin());
  EXPECT_EQ(shown[0]["popup"], "SettingPopup");
  nlohmann::json sound;
  for (auto& b : shown[0]["buttons"])
    if (b["name"] == "SettingPopup.soundSwitch") sound = b;
  ASSERT_FALSE(sound.is_null()) << shown[0].dump();

  // Again in the same store, now with a tap where the sound switch was reported: sound goes off,
  // and the next run's play_start reads it back from the store.
  std::ofstream(flip) << "700 press PlayPanel.OnClickSetting\n850 tap " << sound["x"].get<double>()
                      << " " << sound["y"].get<double>() << "\n";
  auto b = RunTripile(common + " --replay " + flip + " --data-dir " + d.path);
  ASSERT_EQ(b.exitCode, 0) << b.err;
  auto c = RunTripile(common + " --data-dir " + d.path);
  ASSERT_EQ(c.exitCode, 0) << c.err;
  starts = Only(Events(c.out), "play_start");
  ASSERT_EQ(starts.size(), 1u) << c.out;
  EXPECT_EQ(starts[0]["settings"]["sound"], false);
  EXPECT_EQ(starts[0]["settings"]["music"], true);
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
