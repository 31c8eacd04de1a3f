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

  // Maps a JSON text onto a record; members are matched by name and missing ones keep their
  // defaults. On malformed JSON or a member of the wrong type: nothing, with the reason in `error`.
  static std::optional<LevelData> FromJson(const std::string& json, std::string* error = nullptr);
};
