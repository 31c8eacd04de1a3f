// End-to-end: the bot plays levels 1 to 6 through the screens' buttons; the rate popup that the
// end screen opens after level 5 is closed with its own close button, once, and reported.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/save_store_file.h"

namespace {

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
  const std::vector<std::string> expected = {
      "end 1", "end 2", "end 3",
      "end 4", "end 5", "{\"event\":\"popup_closed\",\"popup\":\"RatePopup\"}",
      "end 6"};
  EXPECT_EQ(events, expected) << r.out;
  EXPECT_EQ(lines.size(), expected.size()) << r.out;  // nothing else on standard output

  // Closed, not rated: the bot pressed the close button, not the rate button.
  const std::string save = d.path + "/prefs.sqlite3";
  EXPECT_NE(SaveStoreFile(save).Int("is_rated"), 1);
  EXPECT_GE(SaveStoreFile(save).Int("highest_completed_level"), 5);
  EXPECT_EQ(SaveStoreFile(save).Int("is_tutorial_completed"), 1);
}

}  // namespace
