#pragma once
// The daily level's kept results and streak, over the preferences store.
//
// Each date keeps its best run: a win beats a loss, then more stars, then more time left; a
// replay that day is allowed and never lowers it. Each date counts once for the streak, when it
// is first finished, by this rule against the last counted date L:
//   - L + 1: the streak grows by one;
//   - later than L + 1 (a day or more missed): the streak starts again at 1;
//   - L itself or earlier (already counted, or the clock set back): not counted, the streak
//     stays as it is (the date's kept result may still improve).
// A clock set forward lets future dates be played early, but then nothing counts until the
// date passes the last counted one, so no more dates count than calendar days pass.

#include <cstdint>
#include <optional>

#include "utils/daily_level.h"

struct DailyResult {
  bool won = false;
  int32_t stars = 0;       // 0-3
  int32_t tenthsLeft = 0;  // time left on the clock, tenths of a second
  bool BetterThan(const DailyResult& o) const;
  bool operator==(const DailyResult&) const = default;
};

class DailyRecord {
 public:
  DailyRecord() = delete;
  static constexpr const char* LastDayKey = "daily_last_day";  // days since 1970-01-01
  static constexpr const char* StreakKey = "daily_streak";
  static constexpr const char* BestStreakKey = "daily_best_streak";

  static std::optional<DailyResult> Result(const DailyDate& date);
  // Keeps `run` if it is the date's first or better than the kept one, counts the date for the
  // streak by the rule above, and returns the date's kept result.
  static DailyResult Record(const DailyDate& date, const DailyResult& run);
  static int32_t Streak();
  static int32_t BestStreak();
};
