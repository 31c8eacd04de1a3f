// End-to-end: the bot plays levels 1 to 6 through the screens' buttons; the rate popup that the
// end screen opens after level 5 is closed with its own close button, once, and reported.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

int StoredInt(const std::string& db, const std::string& key) {
  sqlite3* h = nullptr;
  int value = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return value;
}

TEST(AutoplayScreensE2E, SixLevelsThroughTheScreensWithTheRatePopupClosedAfterLevelFive) {
  TempDir d;
  const RunResult r = RunTripile("--headless --autoplay --levels 6 --seed 7 --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  // Level ends in order 1..6, and exactly one popup closed, right after level 5's end.
  std::vector<std::string> events;
  for (const std::string& l : lines) {
    if (l.rfind("{\"event\":\"level_end\"", 0) == 0) {
      const size_t at = l.find("\"level\":");
      events.push_back("end " + l.substr(at + 8, l.find(',', at) - at - 8));
    } else if (l.rfind("{\"event\":\"popup_closed\"", 0) == 0) {
      events.push_back(l);
    }
  }
  const std::vector<std::string> expected = {"end 1", "end 2", "end 3", "end 4", "end 5",
                                             "{\"event\":\"popup_closed\",\"popup\":\"RatePopup\"}", "end 6"};
  EXPECT_EQ(events, expected) << r.out;
  EXPECT_EQ(lines.size(), expected.size()) << r.out;  // nothing else on standard output

  // Closed, not rated: the bot pressed the close button, not the rate button.
  const std::string save = d.path + "/prefs.sqlite3";
  EXPECT_NE(StoredInt(save, "is_rated"), 1);
  EXPECT_GE(StoredInt(save, "highest_completed_level"), 5);
  EXPECT_EQ(StoredInt(save, "is_tutorial_completed"), 1);
}

}  // namespace
