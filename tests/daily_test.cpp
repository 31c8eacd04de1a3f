// The daily level: dates, the choice of level, the kept results and the streak over a moved
// clock, and the same pile for a date on two runs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include <fstream>
#include <nlohmann/json.hpp>

#include "player/daily_record.h"
#include "support/engine_fixture.h"
#include "support/run_binary.h"
#include "support/save_store_file.h"
#include "utils/daily_level.h"

namespace {

DailyDate D(const char* text) { return DailyDate::Parse(text).value(); }

TEST(DailyDateTest, ParsesRealDatesOnlyAndCountsDaysAndWeekdays) {
  struct Case {
    const char* text;
    int64_t days;     // since 1970-01-01, worked out with Python's datetime
    int32_t weekday;  // 0 Monday
  };
  for (const Case& c : {Case{"2027-01-04", 20822, 0}, Case{"2000-03-01", 11017, 2},
                        Case{"2024-02-29", 19782, 3}, Case{"2000-01-01", 10957, 5}}) {
    SCOPED_TRACE(c.text);
    const DailyDate d = D(c.text);
    EXPECT_EQ(d.days(), c.days);
    EXPECT_EQ(d.weekday(), c.weekday);
    EXPECT_EQ(DailyDate::FromDays(c.days), d);
    EXPECT_EQ(d.ToString(), c.text);
  }
  for (const char* bad : {"2023-02-29", "2100-02-29", "2027-13-01", "2027-04-31", "1999-12-31",
                          "2027-1-04", "2027-01-04x", "2027/01/04", "", "abcd-ef-gh"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DailyDate::Parse(bad));
  }
  EXPECT_EQ(D("2027-01-04").number(), 20270104);
}

// A campaign of `total` levels: odd ones tiles, even ones 3D objects; the pieces grow with n.
std::optional<DailyCandidate> Campaign(int32_t n) { return DailyCandidate{n, 3 * n, n % 2 == 1}; }

TEST(DailyLevelTest, UpperPartOfTheCampaignKindAndSizeByWeekday) {
  for (int32_t total : {50, 200}) {
    SCOPED_TRACE(total);
    // A week of Mondays to Sundays, several weeks: each weekday's levels by kind and size.
    std::map<int32_t, std::set<int32_t>> byWeekday;
    for (int64_t day = D("2027-01-04").days(); day < D("2027-01-04").days() + 7 * 30; ++day) {
      const DailyDate date = DailyDate::FromDays(day);
      const int32_t level = DailyLevel::Choose(date, total, Campaign);
      EXPECT_GT(level, total * 2 / 5) << date.ToString();  // never the first two fifths
      EXPECT_LE(level, total);
      EXPECT_EQ(level % 2 == 1, date.weekday() < 5) << date.ToString();  // tiles on weekdays
      byWeekday[date.weekday()].insert(level);
    }
    // Monday's tiles are all smaller than Friday's, Saturday's objects than Sunday's.
    EXPECT_LT(*byWeekday[0].rbegin(), *byWeekday[4].begin());
    EXPECT_LT(*byWeekday[5].rbegin(), *byWeekday[6].begin());
    EXPECT_GT(byWeekday[0].size(), 1u);  // the date picks within the band
  }
  // A campaign of one kind only still gives every day a level; none at all gives 0.
  auto tilesOnly = [](int32_t n) { return std::optional<DailyCandidate>({n, n, true}); };
  EXPECT_GT(DailyLevel::Choose(D("2027-01-09"), 10, tilesOnly), 4);  // a Saturday
  EXPECT_EQ(DailyLevel::Choose(D("2027-01-09"), 10,
                               [](int32_t) { return std::optional<DailyCandidate>(); }),
            0);
  EXPECT_NE(DailyLevel::Seed(D("2027-01-04")), DailyLevel::Seed(D("2027-01-05")));
}

class DailyRecordTest : public EngineFixture {};

TEST_F(DailyRecordTest, KeepsTheBestRunOfADayAndCountsTheDayOnce) {
  const DailyDate day = D("2027-01-04");
  EXPECT_FALSE(DailyRecord::Result(day));
  const DailyResult lost{false, 0, 0}, twoStars{true, 2, 410}, twoStarsMore{true, 2, 500},
      threeStars{true, 3, 100};
  EXPECT_EQ(DailyRecord::Record(day, twoStars), twoStars);
  EXPECT_EQ(DailyRecord::Record(day, lost), twoStars);  // a replay never lowers it
  EXPECT_EQ(DailyRecord::Record(day, twoStarsMore), twoStarsMore);
  EXPECT_EQ(DailyRecord::Record(day, threeStars), threeStars);
  EXPECT_EQ(DailyRecord::Record(day, twoStarsMore), threeStars);
  EXPECT_EQ(DailyRecord::Result(day), threeStars);
  EXPECT_EQ(DailyRecord::Streak(), 1);  // five runs, one day
  EXPECT_FALSE(DailyRecord::Result(D("2027-01-05")));
}

TEST_F(DailyRecordTest, StreakFollowsTheCalendarWhateverTheClockDoes) {
  // Each step: the date the clock says when a daily ends, the streak and best after it.
  struct Step {
    const char* date;
    int32_t streak, best;
  };
  const DailyResult won{true, 3, 300};
  for (const Step& s :
       {Step{"2027-01-04", 1, 1}, Step{"2027-01-05", 2, 2}, Step{"2027-01-06", 3, 3},
        Step{"2027-01-06", 3, 3},                            // the same day again
        Step{"2027-01-02", 3, 3},                            // clock set back: ignored
        Step{"2027-01-05", 3, 3},                            // back to a counted day: ignored
        Step{"2027-01-07", 4, 4},                            // the next day continues
        Step{"2027-01-10", 1, 4},                            // two days missed: starts again
        Step{"2027-01-11", 2, 4}, Step{"2027-03-01", 1, 4},  // clock set forward: a gap, no more
        Step{"2027-01-12", 1, 4}}) {                         // and back again: ignored
    SCOPED_TRACE(s.date);
    DailyRecord::Record(D(s.date), won);
    EXPECT_EQ(DailyRecord::Streak(), s.streak);
    EXPECT_EQ(DailyRecord::BestStreak(), s.best);
  }
  // A loss counts the day too: playing is what keeps a streak.
  DailyRecord::Record(D("2027-03-02"), DailyResult{});
  EXPECT_EQ(DailyRecord::Streak(), 2);
}

std::string HashLines(const std::string& out) {
  std::istringstream in(out);
  std::string lines;
  for (std::string l; std::getline(in, l);)
    if (l.rfind("state_hash ", 0) == 0) lines += l + "\n";
  return lines;
}

TEST(DailyE2E, SamePileOnADateWhateverTheSeedAnotherPileTheNextDay) {
  // Frames up to just after the drop: the first hash is the pile at rest in play.
  auto pile = [](const char* date, int seed) {
    TempDir d;
    auto r = RunTripile(std::string("--headless --daily ") + date + " --seed " +
                        std::to_string(seed) + " --state-hash --frames 600 --data-dir " + d.path);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return HashLines(r.out);
  };
  const std::string monday = pile("2027-01-04", 1);
  ASSERT_FALSE(monday.empty());
  EXPECT_EQ(pile("2027-01-04", 99), monday);
  const std::string tuesday = pile("2027-01-05", 1);
  ASSERT_FALSE(tuesday.empty());
  EXPECT_NE(tuesday, monday);
}

TEST(DailyE2E, EndSendsTheDateAsItsLevelKeepsTheDayAndShowsNoInterstitial) {
  // The bot wins the daily, goes home from its end screen and plays on (the tutorial level).
  TempDir d;
  auto r = RunTripile("--headless --daily 2027-01-04 --autoplay --levels 2 --seed 1 --data-dir " +
                      d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> events;  // "game_end 20270104", "interstitial_impression", ...
  std::ifstream in(d.path + "/analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    std::string e = j.value("event", "");
    if (e == "game_end")
      for (auto& p : j["params"])
        if (p["name"] == "level") e += " " + std::to_string(p["value"].get<int>());
    if (e.rfind("game_end", 0) == 0 || e == "interstitial_impression") events.push_back(e);
  }
  // Nothing between the daily's end and the next level's: its end screen asked for no ad.
  EXPECT_EQ(events, (std::vector<std::string>{"game_end 20270104", "game_end 1"}));
  SaveStoreFile store(d.path + "/prefs.sqlite3");
  EXPECT_EQ(store.Int("daily_20270104_won"), 1);
  EXPECT_EQ(store.Int("daily_streak"), 1);
  EXPECT_EQ(store.Int("highest_completed_level"), 1);  // the tutorial's, not the daily's 21
}

TEST(DailyE2E, ABadDateIsRefusedByName) {
  auto r = RunTripile("--headless --daily 2027-02-30");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--daily: expected a date YYYY-MM-DD"), std::string::npos) << r.err;
}

}  // namespace
