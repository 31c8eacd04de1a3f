/*
 * Reads and writes the player's progress in the preferences store. The updates read the stored
 * value first: best results are written only when beaten, while the total score and the played
 * time are summed in 64 bits and capped to what 32 bits hold. The per-level keys are built in one
 * place each, so reads, writes and KeepHighestKeys agree on them.
 */
#include "player/user_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/storage/prefs.h"

using engine::Prefs;

int32_t UserData::GetTotalScore() { return Prefs::GetInt(TotalScoreKey, 0); }

void UserData::IncreaseTotalScore(int32_t change) {
  // In 64 bits, so that a huge stored total plus a win saturates instead of wrapping negative.
  const int64_t sum = int64_t{GetTotalScore()} + change;
  // A total of 30 with a change of -50 is stored as 0.
  Prefs::SetInt(TotalScoreKey, static_cast<int32_t>(std::clamp<int64_t>(
                                   sum, 0, std::numeric_limits<int32_t>::max())));
}

int32_t UserData::GetHighScore() { return Prefs::GetInt(HighScoreKey, 0); }

bool UserData::UpdateHighScoreIfNeed(int32_t score) {
  // An absent high score reads as 0, so a first score of 0 is no record.
  if (score <= GetHighScore()) return false;
  Prefs::SetInt(HighScoreKey, score);
  return true;
}

bool UserData::IsTutorialCompleted() { return Prefs::GetInt(TutorialCompletedKey, 0) == 1; }

void UserData::SetTutorialCompleted() { Prefs::SetInt(TutorialCompletedKey, 1); }

int32_t UserData::GetHighestCompletedLevel() { return Prefs::GetInt(HighestCompletedLevelKey, 0); }

void UserData::UpdateHighestCompletedLevelIfNeed(int32_t completedLevel) {
  if (completedLevel > GetHighestCompletedLevel())
    Prefs::SetInt(HighestCompletedLevelKey, completedLevel);
}

std::string UserData::LevelStarsKey(int32_t level) {
  return LevelStarsKeyPrefix + std::to_string(level);
}

std::string UserData::LevelBestLeftKey(int32_t level) {
  return LevelBestLeftKeyPrefix + std::to_string(level);
}

int32_t UserData::GetLevelStars(int32_t level) {
  return std::clamp(Prefs::GetInt(LevelStarsKey(level), 0), 0, MaxStars);
}

int32_t UserData::GetLevelBestLeft(int32_t level) {
  return std::max(Prefs::GetInt(LevelBestLeftKey(level), -1), -1);
}

void UserData::UpdateLevelResultIfNeed(int32_t level, int32_t stars, float secondsLeft) {
  if (level < 1) return;
  // A win is worth at least one star, so 0 passed in is stored as 1, which keeps it apart from a
  // level never won.
  stars = std::clamp(stars, 1, MaxStars);
  if (stars > GetLevelStars(level)) Prefs::SetInt(LevelStarsKey(level), stars);
  if (!(secondsLeft >= 0.0f)) return;  // no clock (a NaN counts as none)
  // Capped as a double, which holds the 32-bit maximum exactly where a float does not; converting
  // a larger value to int32_t would be undefined. 12.9 becomes 12.
  const auto whole = static_cast<int32_t>(
      std::min<double>(std::floor(secondsLeft), std::numeric_limits<int32_t>::max()));
  // With no time stored the getter gives -1, so a win with 0 whole seconds left is still recorded.
  if (whole > GetLevelBestLeft(level)) Prefs::SetInt(LevelBestLeftKey(level), whole);
}

int32_t UserData::GetTotalStars(int32_t levelCount) {
  int32_t total = 0;
  for (int32_t level = 1; level <= levelCount; ++level) total += GetLevelStars(level);
  return total;
}

int32_t UserData::GetPlayedSeconds() { return std::max(Prefs::GetInt(PlayedSecondsKey, 0), 0); }

void UserData::AddPlayedSeconds(int32_t seconds) {
  if (seconds <= 0) return;
  // Widened before adding, so the sum cannot overflow ahead of the cap.
  const int64_t sum = int64_t{GetPlayedSeconds()} + seconds;
  Prefs::SetInt(PlayedSecondsKey,
                static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
}

std::vector<std::string> UserData::KeepHighestKeys(int32_t levelCount) {
  // Five single keys plus two for each level: a levelCount of 500 gives 1005.
  std::vector<std::string> keys{TotalScoreKey, HighScoreKey, TutorialCompletedKey,
                                HighestCompletedLevelKey, PlayedSecondsKey};
  for (int32_t level = 1; level <= levelCount; ++level) {
    keys.push_back(LevelStarsKey(level));
    keys.push_back(LevelBestLeftKey(level));
  }
  return keys;
}
