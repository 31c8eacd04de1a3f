/*
 * Keeps each date's best run and the streak as integers in the preferences store. Record reads the
 * date's kept result through Result, writes the run only if it ranks higher, then settles the
 * streak against the last counted day. No state is held in memory between calls.
 */
#include "player/daily_record.h"

#include <fmt/format.h>
#include <algorithm>
#include <string>

#include "engine/storage/prefs.h"

namespace {
std::string Key(const DailyDate& d, const char* what) {
  return fmt::format("daily_{}_{}", d.number(), what);
}
}  // namespace

bool DailyResult::BetterThan(const DailyResult& o) const {
  if (won != o.won) return won;
  if (stars != o.stars) return stars > o.stars;
  return tenthsLeft > o.tenthsLeft;
}

std::optional<DailyResult> DailyRecord::Result(const DailyDate& date) {
  if (!engine::Prefs::HasKey(Key(date, "stars"))) return std::nullopt;
  DailyResult r;
  r.won = engine::Prefs::GetInt(Key(date, "won")) == 1;
  // A stored 7 reads as 3 and a stored -2 as 0.
  r.stars = std::clamp(engine::Prefs::GetInt(Key(date, "stars")), 0, 3);
  r.tenthsLeft = std::max(engine::Prefs::GetInt(Key(date, "left")), 0);
  return r;
}

DailyResult DailyRecord::Record(const DailyDate& date, const DailyResult& run) {
  const std::optional<DailyResult> kept = Result(date);
  DailyResult best = kept && !run.BetterThan(*kept) ? *kept : run;
  // A tie keeps the old result, so an equal or worse replay writes nothing here.
  if (!kept || best.BetterThan(*kept)) {
    engine::Prefs::SetInt(Key(date, "won"), best.won ? 1 : 0);
    engine::Prefs::SetInt(Key(date, "left"), best.tenthsLeft);
    engine::Prefs::SetInt(Key(date, "stars"), best.stars);  // last: its presence marks the date
  }
  const int64_t day = date.days();
  const bool counted = engine::Prefs::HasKey(LastDayKey);
  const int64_t last = engine::Prefs::GetInt(LastDayKey);
  if (counted && day <= last) return best;  // counted already, or the clock went back
  // With last = 100 and a streak of 4, day 101 gives 5 and day 103 gives 1; the first date ever
  // counted also gives 1.
  const int32_t streak = counted && day == last + 1 ? Streak() + 1 : 1;
  engine::Prefs::SetInt(LastDayKey, static_cast<int32_t>(day));
  engine::Prefs::SetInt(StreakKey, streak);
  if (streak > BestStreak()) engine::Prefs::SetInt(BestStreakKey, streak);
  return best;
}

int32_t DailyRecord::Streak() { return std::max(engine::Prefs::GetInt(StreakKey), 0); }
int32_t DailyRecord::BestStreak() { return std::max(engine::Prefs::GetInt(BestStreakKey), 0); }
