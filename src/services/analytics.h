#pragma once
// Builds and sends the end-of-level analytics event. Static; main thread.
//
// Depends on the analytics sink only: "game_end" goes out at once, without asking the analytics
// service whether the SDK is ready. The caller decides when a level counts (not in random mode).

#include <cstdint>
#include <string>

class Analytics {
 public:
  // level: 1-based; score: pieces × 10 on a win, 0 on a loss; result: "win" or "lose";
  // gameDuration: seconds from the first tap to the end; averageMoveDuration: gameDuration per
  // match; isHardMode: sent as 1 or 0.
  static void GameEnd(int32_t level, int32_t score, const std::string& result, float gameDuration,
                      float averageMoveDuration, bool isHardMode);
};
