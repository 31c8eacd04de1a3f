/*
 * Turns the result of one finished level into a single "game_end" event with six parameters and
 * hands it straight to the analytics sink. It keeps no state and tests none of its arguments, so
 * each call sends one event.
 */
#include "services/analytics.h"

#include "sdk/analytics/analytics_sink.h"

void Analytics::GameEnd(int32_t level, int32_t score, const std::string& result, float gameDuration,
                        float averageMoveDuration, bool isHardMode) {
  namespace ea = engine::analytics;
  ea::LogEvent("game_end", {
                               ea::Parameter::Integer("level", level),
                               ea::Parameter::Integer("score", score),
                               ea::Parameter::Text("result", result),
                               ea::Parameter::Float("game_duration", gameDuration),
                               ea::Parameter::Float("average_move_duration", averageMoveDuration),
                               ea::Parameter::Integer("hard_mode", isHardMode ? 1 : 0),
                           });
}
