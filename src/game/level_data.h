#pragma once
// The level record read from "Levels/{n}", and the small enumerations of a level's life.

#include <cstdint>
#include <optional>
#include <string>

enum class ObjectType : int32_t { Square = 0, CommonObject = 1 };
enum class GameState : int32_t { None = 0, Playing = 1, EndGame = 2 };
enum class EndGameState : int32_t { None = 0, Win = 1, Lose = 2 };

struct LevelData {
  std::string objectType;  // "Square" exactly makes square tiles; anything else 3D objects
  int32_t comboCount = 0;  // matches in the level (3 pieces each), at least 1
  int32_t imageCount = 0;  // different pictures the matches cycle through, at least 1

  // The most matches a level may hold: the largest shipped level has 60 (180 pieces); a few
  // thousand pieces still play, while a number from a damaged file could ask for gigabytes.
  static constexpr int32_t MaxComboCount = 1000;

  // Maps a JSON text onto a record; members are matched by name and missing ones keep their
  // defaults. On malformed JSON or a member of the wrong type (a count that is no 32-bit whole
  // number, such as 1e30): nothing, with the reason in `error`. Never throws.
  static std::optional<LevelData> FromJson(const std::string& json, std::string* error = nullptr);
  // Why the game cannot play this record (a count below 1, more than MaxComboCount matches), or
  // empty when it can.
  std::string RangeProblem() const;
};
