#pragma once
// The level_end line that the autoplay bot and the --events report both print for a level that
// has ended (without its newline):
//   {"event":"level_end","level":L,"random":B,"result":"win"|"lose","score":S,"pieces":N,
//    "taps":T,"game_seconds":X}
// X has one decimal, or is null when the clock overflowed. Reads the level, changes nothing.

#include <string>

class GameProbe;

std::string LevelEndLine(const GameProbe& level);
