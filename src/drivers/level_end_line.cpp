/*
 * Formats a finished level as one JSON object on a single line, joining the game manager's result
 * with the counts and clock the probe reads.
 */
#include "drivers/level_end_line.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/game_probe.h"

std::string LevelEndLine(const GameProbe& level) {
  // Dereferenced without a check, so the probe must hold a level.
  const GameManager& gm = *level.game();
  const float seconds = level.gameDuration();
  // Doubled braces print as single ones; the remaining pairs take the arguments in order.
  return fmt::format(
      "{{\"event\":\"level_end\",\"level\":{},\"random\":{},\"result\":\"{}\",\"score\":{},"
      "\"pieces\":{},"
      "\"taps\":{},\"game_seconds\":{},\"clock\":{:.1f},\"clock_left\":{:.1f}}}",
      gm.GetCurrentLevel(), gm.IsRandomMode() ? "true" : "false", gm.IsCompleted() ? "win" : "lose",
      gm.GetScore(), level.allCubes().size(), level.tapCount(),
      // JSON has no infinity: a clock that overflowed is no number at all
      std::isfinite(seconds) ? fmt::format("{:.1f}", seconds) : std::string("null"),
      level.levelSeconds(), std::max(0.0f, level.remainTime()));
}
