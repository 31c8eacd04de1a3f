/*
 * Converts dates to and from day numbers counted from 1970-01-01 and picks a level for a date.
 * Choose depends only on the date, the total and what describe returns, so equal input gives the
 * same level. The weekday selects the kind of level and a band of piece counts, and the mixed day
 * number selects the level inside that band.
 */
#include "utils/daily_level.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>

namespace {
bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int32_t DaysIn(int32_t y, int32_t m) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
}  // namespace

std::optional<DailyDate> DailyDate::Parse(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto digits = [&](size_t from, size_t n) -> int32_t {
    int32_t v = 0;
    for (size_t i = from; i < from + n; ++i) {
      // The -1 for a non-digit needs no check of its own, as it fails the lower bound of year,
      // month and day below.
      if (t[i] < '0' || t[i] > '9') return -1;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  DailyDate d{digits(0, 4), digits(5, 2), digits(8, 2)};
  // The month range is tested before DaysIn, which indexes its table with month - 1.
  if (d.year < 2000 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month))
    return std::nullopt;
  return d;
}

// Days from and to a civil date: the well-known era-based algorithm (400-year eras of 146097
// days, the year counted from March so that the leap day comes last).
int64_t DailyDate::days() const {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted to round down: -1 becomes -400
  // / 400 = -1, not era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  // The fraction gives the days before a month counted from March: April (mp 1) 155 / 5 = 31, May
  // (mp 2) 308 / 5 = 61.
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2000-03-01 era is 5 and doe 0, so the result is 730485 - 719468 = 11017.
  return era * 146097 + doe - 719468;
}

DailyDate DailyDate::FromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing: doe 1460, a leap day, gives 1459 / 365 = 3
  // and so stays in year 3.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

DailyDate DailyDate::TodayUtc() {
  const auto now = std::chrono::system_clock::now();
  return FromDays(std::chrono::floor<std::chrono::days>(now).time_since_epoch().count());
}

// The added 7 keeps the remainder positive before 1970: day -1 gives (-1 + 7 + 3) % 7 = 2, a
// Wednesday.
int32_t DailyDate::weekday() const {
  // 1970-01-01 was a Thursday (3 counting from Monday).
  return static_cast<int32_t>(((days() % 7) + 7 + 3) % 7);
}

std::string DailyDate::ToString() const {
  return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

// Neighbouring days differ by one; the shifts and multiplications spread that difference over the
// 64 bits, wrapping as unsigned arithmetic does.
uint64_t DailyLevel::Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

uint64_t DailyLevel::Seed(const DailyDate& date) {
  return Mix(static_cast<uint64_t>(date.days()) ^ 0x74726970696c65ull);  // "tripile"
}

int32_t DailyLevel::Choose(const DailyDate& date, int32_t total,
                           const std::function<std::optional<DailyCandidate>(int32_t)>& describe) {
  if (total < 1) return 0;
  // Leaves out the first two fifths: of 100 levels the choice starts at 41, and of one level at 1.
  const int32_t first = total * 2 / 5 + 1;
  const int32_t weekday = date.weekday();
  const bool wantTiles = weekday < 5;
  std::vector<DailyCandidate> all, kind;
  for (int32_t n = first; n <= total; ++n)
    if (auto c = describe(n)) {
      all.push_back(*c);
      if (c->tiles == wantTiles) kind.push_back(*c);
    }
  // With no level of the wanted kind, the day falls back to every level described.
  std::vector<DailyCandidate>& pool = kind.empty() ? all : kind;
  if (pool.empty()) return 0;
  // Stable, so levels with equal piece counts stay in level order and the pick is repeatable.
  std::stable_sort(pool.begin(), pool.end(), [](const DailyCandidate& a, const DailyCandidate& b) {
    return a.pieces < b.pieces;
  });
  const size_t bands = wantTiles ? 5 : 2;
  const size_t band = wantTiles ? static_cast<size_t>(weekday) : static_cast<size_t>(weekday - 5);
  // With 12 levels on a Wednesday (band 2 of 5), lo is 24 / 5 = 4 and hi is 36 / 5 = 7, so indices
  // 4 to 6.
  size_t lo = pool.size() * band / bands, hi = pool.size() * (band + 1) / bands;
  // Three levels on a Monday give lo 0 and hi 0; widening to one level also keeps the modulo below
  // from dividing by zero.
  if (hi <= lo) {  // fewer levels than bands: the nearest one
    lo = std::min(lo, pool.size() - 1);
    hi = lo + 1;
  }
  const uint64_t pick = Mix(static_cast<uint64_t>(date.days())) % (hi - lo);
  return pool[lo + static_cast<size_t>(pick)].level;
}
