#pragma once
// Numbers that come from outside (settings, level files, answers from the network) turned into
// integers without undefined behaviour: a float-to-int conversion of a value the target cannot
// hold (1e30, NaN, infinity) is undefined in C++, so every such conversion goes through here.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace engine {

// `v` as an `Int` when it is finite, whole and within [lo, hi]; nothing otherwise.
template <class Int>
std::optional<Int> WholeNumberIn(double v, Int lo = std::numeric_limits<Int>::min(),
                                 Int hi = std::numeric_limits<Int>::max()) {
  static_assert(std::is_integral_v<Int>);
  if (!std::isfinite(v) || v != std::floor(v)) return std::nullopt;
  // Compared as doubles: lo and hi convert exactly for 32-bit types, and for 64-bit ones the
  // nearest double of hi is 2^63, which is excluded by the strict test.
  if (v < static_cast<double>(lo) || v >= static_cast<double>(hi) + 1.0) return std::nullopt;
  const Int out = static_cast<Int>(v);
  if (out < lo || out > hi) return std::nullopt;
  return out;
}

// `v` rounded towards zero and clamped into [lo, hi] (infinities to the nearer end); `ifNaN` for
// NaN.
template <class Int>
Int ClampToInt(double v, Int lo, Int hi, Int ifNaN) {
  static_assert(std::is_integral_v<Int>);
  if (std::isnan(v)) return ifNaN;
  if (v <= static_cast<double>(lo)) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<Int>(v);
}

}  // namespace engine
