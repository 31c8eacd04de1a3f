#include "player/user_data.h"

#include <algorithm>
#include <limits>

#include "engine/storage/prefs.h"

using engine::Prefs;

int32_t UserData::GetTotalScore() { return Prefs::GetInt(TotalScoreKey, 0); }

void UserData::IncreaseTotalScore(int32_t change) {
  // In 64 bits, so that a huge stored total plus a win saturates instead of wrapping negative.
  const int64_t sum = int64_t{GetTotalScore()} + change;
  Prefs::SetInt(TotalScoreKey, static_cast<int32_t>(std::clamp<int64_t>(
                                   sum, 0, std::numeric_limits<int32_t>::max())));
}

int32_t UserData::GetHighScore() { return Prefs::GetInt(HighScoreKey, 0); }

bool UserData::UpdateHighScoreIfNeed(int32_t score) {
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
