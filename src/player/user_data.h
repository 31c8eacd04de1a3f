#pragma once
// The player's progress as the rest of the game reads and writes it: total score, high score,
// the tutorial flag, the highest completed level, each won level's best stars and time left, and
// the time played in all, typed over the preferences store.
//
// Depends on engine::Prefs only. Keeps no copy: every read asks the store and every write goes
// straight to it, so a value written anywhere is what the next read sees everywhere. Nothing
// here resets or deletes progress.

#include <cstdint>
#include <string>
#include <vector>

class UserData {
 public:
  UserData() = delete;

  static constexpr const char* TotalScoreKey = "total_score";
  static constexpr const char* HighScoreKey = "high_score";
  static constexpr const char* TutorialCompletedKey = "is_tutorial_completed";
  static constexpr const char* HighestCompletedLevelKey = "highest_completed_level";

  static int32_t GetTotalScore();
  // Adds `change` (may be negative); the stored total never goes below 0 nor wraps past the
  // largest 32-bit value.
  static void IncreaseTotalScore(int32_t change);

  static int32_t GetHighScore();
  // Stores `score` and returns true only when it beats the stored high score; a tie is not a
  // new high score and writes nothing.
  static bool UpdateHighScoreIfNeed(int32_t score);

  // True only when the stored value is exactly 1.
  static bool IsTutorialCompleted();
  static void SetTutorialCompleted();

  // Level number counted from 1; 0 before any level is won.
  static int32_t GetHighestCompletedLevel();
  // Raises the progress to `completedLevel`; winning an earlier level again never lowers it.
  static void UpdateHighestCompletedLevelIfNeed(int32_t completedLevel);

  // Per level (counted from 1): the best stars it was won with, and the most whole seconds its
  // clock had left at a win. Both only ever rise.
  static constexpr const char* LevelStarsKeyPrefix = "level_stars_";
  static constexpr const char* LevelBestLeftKeyPrefix = "level_best_left_";
  static constexpr int32_t MaxStars = 3;
  static std::string LevelStarsKey(int32_t level);
  static std::string LevelBestLeftKey(int32_t level);
  // 0 for a level never won; a stored value outside 0-3 reads as the nearest of them.
  static int32_t GetLevelStars(int32_t level);
  // -1 when no timed win of the level is stored.
  static int32_t GetLevelBestLeft(int32_t level);
  // A won level's result: stars (1-3) and seconds left (fractions dropped; negative: the level
  // ran without a clock, nothing is stored for the time). Each is written only when it beats
  // what is stored.
  static void UpdateLevelResultIfNeed(int32_t level, int32_t stars, float secondsLeft);
  // Stars of levels 1 to `levelCount` added up.
  static int32_t GetTotalStars(int32_t levelCount);

  // Seconds of play in all runs (the level clock running), never below 0.
  static constexpr const char* PlayedSecondsKey = "played_seconds";
  static int32_t GetPlayedSeconds();
  static void AddPlayedSeconds(int32_t seconds);

  // The keys that only ever grow, for the store's salvage of a damaged file (the per-level
  // ones for levels 1 to `levelCount`). The salvage is set up before the levels are read, so
  // it names a round number well above the campaign's length.
  static constexpr int32_t SalvagedLevels = 500;
  static std::vector<std::string> KeepHighestKeys(int32_t levelCount);
};
