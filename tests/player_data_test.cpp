// Saved progress and settings: fresh-install defaults, the exactly-1 truth rule, the clamped and
// strict updates, the store page, a restart of the store, and a broken save file.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>

#include "engine/app/application.h"
#include "engine/storage/prefs.h"
#include "player/rate_utils.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "support/engine_fixture.h"

using engine::Prefs;

namespace {

class PlayerDataTest : public EngineFixture {
 protected:
  // The restart test closes the store and opens this path again, so it has to be the file the
  // fixture's store writes to; with another path the saved values would not come back.
  std::string SaveFile() const { return dataDir() + "/" + Prefs::FileName; }
};

// Vibration and timer default to on while everything else starts at zero or false. Nothing is
// written first, so the test needs a store that starts empty.
TEST_F(PlayerDataTest, AFreshInstallReadsTheDefaults) {
  EXPECT_EQ(UserData::GetTotalScore(), 0);
  EXPECT_EQ(UserData::GetHighScore(), 0);
  EXPECT_FALSE(UserData::IsTutorialCompleted());
  EXPECT_EQ(UserData::GetHighestCompletedLevel(), 0);
  EXPECT_TRUE(SettingUtils::IsVibration());
  EXPECT_TRUE(SettingUtils::IsTimer());
  EXPECT_FALSE(RateUtils::IsRated());
}

// The absent-key default and the reading of a stored value are separate rules. Vibration reads
// true with no key, yet a stored 2 reads false: an unexpected number does not fall back to the
// default.
TEST_F(PlayerDataTest, TruthValuesAreTrueOnlyForAStoredOne) {
  struct Reader {
    const char* key;
    bool (*read)();
    bool whenAbsent;
  } readers[] = {
      {UserData::TutorialCompletedKey, UserData::IsTutorialCompleted, false},
      {SettingUtils::VibrationKey, SettingUtils::IsVibration, true},
      {SettingUtils::TimerKey, SettingUtils::IsTimer, true},
      {RateUtils::RatedKey, RateUtils::IsRated, false},
  };
  for (auto& r : readers) {
    // Deleting first gives the whenAbsent check a missing key, whatever an earlier write left
    // there.
    Prefs::DeleteKey(r.key);
    EXPECT_EQ(r.read(), r.whenAbsent) << r.key << " absent";
    // The first pair is spelled out to give the list its element type; the bare braces after it
    // convert to that type.
    for (auto [stored, expected] :
         {std::pair{1, true}, {0, false}, {2, false}, {-1, false}, {INT_MAX, false}}) {
      Prefs::SetInt(r.key, stored);
      EXPECT_EQ(r.read(), expected) << r.key << " = " << stored;
    }
  }
}

TEST_F(PlayerDataTest, SettingsAreWrittenAsOneAndZero) {
  SettingUtils::SetIsVibration(false);
  SettingUtils::SetIsTimer(false);
  // The fallback -9 tells a stored 0 from a missing key: had the setter deleted the key or written
  // nothing, this would read -9.
  EXPECT_EQ(Prefs::GetInt(SettingUtils::VibrationKey, -9), 0);
  EXPECT_EQ(Prefs::GetInt(SettingUtils::TimerKey, -9), 0);
  EXPECT_FALSE(SettingUtils::IsVibration());
  SettingUtils::SetIsVibration(true);
  EXPECT_EQ(Prefs::GetInt(SettingUtils::VibrationKey, -9), 1);
  EXPECT_TRUE(SettingUtils::IsVibration());
  // Timer is still off after vibration was switched back on, so the two settings do not share a
  // key.
  EXPECT_FALSE(SettingUtils::IsTimer());
  UserData::SetTutorialCompleted();
  EXPECT_EQ(Prefs::GetInt(UserData::TutorialCompletedKey, -9), 1);
}

// The raw stored value is added first and the sum is clamped afterwards: -20 + 30 gives 10, where
// clamping the stored value first would give 30. At the top the sum stops at INT_MAX, so INT_MAX -
// 5 + 10 does not wrap to a negative total. A change of 0 still lifts a stored -20 to 0.
TEST_F(PlayerDataTest, TheTotalScoreIsClampedAtZeroAndNeverWraps) {
  struct Case {
    std::optional<int32_t> stored;
    int32_t change;
    int32_t expected;
  } cases[] = {
      {30, -50, 0},  {std::nullopt, 360, 360},   {100, 250, 350}, {-20, 0, 0},
      {-20, 30, 10}, {INT_MAX - 5, 10, INT_MAX}, {0, INT_MIN, 0}, {30, -30, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.stored ? std::to_string(*c.stored) : "nothing stored") << " + " << c.change);
    // Each row leaves its total behind, so the key goes first; otherwise the row with nothing
    // stored would add 360 to the result of the row before it.
    Prefs::DeleteKey(UserData::TotalScoreKey);
    if (c.stored) Prefs::SetInt(UserData::TotalScoreKey, *c.stored);
    UserData::IncreaseTotalScore(c.change);
    EXPECT_EQ(UserData::GetTotalScore(), c.expected)
        << c.stored.value_or(-999) << " + " << c.change;
  }
  // Something else stored a negative total: it reads unchanged until the next sum.
  Prefs::SetInt(UserData::TotalScoreKey, -7);
  EXPECT_EQ(UserData::GetTotalScore(), -7);
}

TEST_F(PlayerDataTest, HighScoreAndProgressOnlyGrowStrictly) {
  EXPECT_FALSE(UserData::UpdateHighScoreIfNeed(0)) << "equal to the absent default";
  EXPECT_FALSE(Prefs::HasKey(UserData::HighScoreKey)) << "a tie writes nothing";
  EXPECT_FALSE(UserData::UpdateHighScoreIfNeed(-10));
  EXPECT_TRUE(UserData::UpdateHighScoreIfNeed(360));
  EXPECT_FALSE(UserData::UpdateHighScoreIfNeed(360));
  EXPECT_TRUE(UserData::UpdateHighScoreIfNeed(361));
  EXPECT_EQ(UserData::GetHighScore(), 361);

  // This update's result is not looked at here, so the missing key is the evidence that level 0, a
  // tie with the default, wrote nothing.
  UserData::UpdateHighestCompletedLevelIfNeed(0);
  EXPECT_FALSE(Prefs::HasKey(UserData::HighestCompletedLevelKey));
  UserData::UpdateHighestCompletedLevelIfNeed(5);
  // A lower level after a higher one is ignored: 3 after 5 leaves 5.
  UserData::UpdateHighestCompletedLevelIfNeed(3);
  EXPECT_EQ(UserData::GetHighestCompletedLevel(), 5);
  UserData::UpdateHighestCompletedLevelIfNeed(5);
  UserData::UpdateHighestCompletedLevelIfNeed(6);
  EXPECT_EQ(UserData::GetHighestCompletedLevel(), 6);
}

TEST_F(PlayerDataTest, RateSetsTheFlagAndOpensTheStorePageOfThisPackage) {
  const std::string saved = engine::Application::identifier();
  // The store address is built from the identifier during Rate(), so the test value must be set
  // before the call. The identifier belongs to the whole application, hence the saved one is put
  // back right after.
  engine::Application::SetIdentifier("org.example.tiles");
  RateUtils::Rate();  // headless: nothing can open the address
  engine::Application::SetIdentifier(saved);
  EXPECT_TRUE(RateUtils::IsRated());
  EXPECT_EQ(Prefs::GetInt(RateUtils::RatedKey), 1);
  EXPECT_EQ(engine::Application::openedUrls(),
            std::vector<std::string>{"market://details?id=org.example.tiles"});
}

TEST_F(PlayerDataTest, SavedValuesSurviveARestartOfTheStore) {
  UserData::IncreaseTotalScore(420);
  UserData::UpdateHighScoreIfNeed(300);
  UserData::SetTutorialCompleted();
  UserData::UpdateHighestCompletedLevelIfNeed(7);
  SettingUtils::SetIsVibration(false);
  SettingUtils::SetIsTimer(false);
  RateUtils::Rate();

  // Closing drops the file-backed values from view. The 0 read next shows that the 420 read after
  // reopening comes from the file and not from memory.
  Prefs::Close();
  EXPECT_EQ(UserData::GetTotalScore(), 0) << "closed: a different (in-memory) store";
  ASSERT_TRUE(Prefs::Open(SaveFile()));

  EXPECT_EQ(UserData::GetTotalScore(), 420);
  EXPECT_EQ(UserData::GetHighScore(), 300);
  EXPECT_TRUE(UserData::IsTutorialCompleted());
  EXPECT_EQ(UserData::GetHighestCompletedLevel(), 7);
  EXPECT_FALSE(SettingUtils::IsVibration());
  EXPECT_FALSE(SettingUtils::IsTimer());
  EXPECT_TRUE(RateUtils::IsRated());
}

TEST_F(PlayerDataTest, AGarbageSaveFileIsMovedAsideAndTheGameStartsOnDefaults) {
  Prefs::Close();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Open reads it. The store was closed first so that it does not hold the file while
  // it is overwritten.
  std::ofstream(SaveFile(), std::ios::binary) << std::string(4096, '\x7f');
  // Clearing the log here ties the single expected error to the Open that follows.
  log_->Clear();
  ASSERT_TRUE(Prefs::Open(SaveFile()));
  const auto errors = log_->Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The moved file's name begins with the same path, so the trailing space is what shows that the
  // original path is named as well.
  EXPECT_NE(errors[0].find(SaveFile() + " "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(SaveFile() + ".corrupt-"), std::string::npos) << errors[0];

  EXPECT_FALSE(UserData::IsTutorialCompleted());
  EXPECT_TRUE(SettingUtils::IsTimer());
  EXPECT_EQ(UserData::GetTotalScore(), 0);
  // The replacement store must also take writes, not just answer with defaults.
  UserData::IncreaseTotalScore(30);
  EXPECT_EQ(UserData::GetTotalScore(), 30);
}

}  // namespace
