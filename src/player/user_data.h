#pragma once
// The player's progress as the rest of the game reads and writes it: total score, high score,
// the tutorial flag and the highest completed level, typed over the preferences store.
//
// Depends on engine::Prefs only. Keeps no copy: every read asks the store and every write goes
// straight to it, so a value written anywhere is what the next read sees everywhere. Nothing
// here resets or deletes progress.

#include <cstdint>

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
};
