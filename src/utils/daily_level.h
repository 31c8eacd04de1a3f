#pragma once
// The daily level: one level a day, the same pile for every player, derived from the date alone.
//
// The day is the UTC date: it turns at the same moment for everyone, so two players comparing
// their runs at any moment play the same pile, and travelling across time zones never yields a
// second (or a lost) day. The level comes from the upper three fifths of the campaign (levels
// after the first two fifths of Levels/total, however many there are); the weekday sets the
// kind and the size: Monday to Friday square tiles, from the smallest fifth of those levels on
// Monday to the largest on Friday; Saturday and Sunday 3D objects, the smaller half on
// Saturday. Within its band the date picks one. The date also seeds the drop (order, theme and
// orientations), so the pile is the same on every device.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DailyDate {
  int32_t year = 0, month = 0, day = 0;

  // "YYYY-MM-DD" exactly, a real Gregorian date from 2000-01-01 to 9999-12-31; else nothing.
  static std::optional<DailyDate> Parse(std::string_view text);
  static DailyDate FromDays(int64_t daysSinceEpoch);  // days since 1970-01-01
  static DailyDate TodayUtc();
  int64_t days() const;                                                // since 1970-01-01
  int32_t weekday() const;                                             // 0 Monday ... 6 Sunday
  std::string ToString() const;                                        // "YYYY-MM-DD"
  int32_t number() const { return year * 10000 + month * 100 + day; }  // 20270104
  bool operator==(const DailyDate&) const = default;
};

// What the choice needs to know of a campaign level.
struct DailyCandidate {
  int32_t level = 0;   // 1-based
  int32_t pieces = 0;  // matches x 3
  bool tiles = true;   // square tiles (else 3D objects)
};

class DailyLevel {
 public:
  // The level of `date` among levels 1..total; `describe` reads one level (nothing if it cannot
  // be played). 0 when no level can.
  static int32_t Choose(const DailyDate& date, int32_t total,
                        const std::function<std::optional<DailyCandidate>(int32_t)>& describe);
  // The seed of the day's drop.
  static uint64_t Seed(const DailyDate& date);
  // The 64-bit mix behind both (splitmix64's finaliser).
  static uint64_t Mix(uint64_t x);
};
