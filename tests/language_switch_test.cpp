// Changing the language in the middle of a level: the LANGUAGE row steps to the next language
// and stores it, and the play screen's labels, fixed ones and the level's own, speak it at once.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "player/language_utils.h"
#include "support/game_fixture.h"
#include "ui/language_row.h"
#include "ui/play_panel.h"

namespace {

class LanguageSwitchTest : public GameFixture {
 protected:
  void TearDown() override {
    LanguageUtils::Apply(LanguageUtils::English());
    GameFixture::TearDown();
  }
};

TEST_F(LanguageSwitchTest, TheLanguageRowStepsOnAndThePlayScreenFollowsAtOnce) {
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  auto* panel = engine().FindObjectOfType<PlayPanel>();
  auto* row = engine().FindObjectOfType<LanguageRow>(true);
  ASSERT_TRUE(panel && row && panel->levelText);
  EXPECT_EQ(panel->levelText->text, "LEVEL 3");

  row->OnClickNext();  // English is first; Spanish follows it
  Step();
  EXPECT_STREQ(LanguageUtils::Current().tag, "es");
  EXPECT_EQ(engine::Prefs::GetInt(LanguageUtils::LanguageKey), 2);
  EXPECT_EQ(panel->levelText->text, "NIVEL 3");
  ASSERT_TRUE(row->nameText);
  EXPECT_EQ(row->nameText->text, "Español");
  // The last language steps round to the first.
  ASSERT_TRUE(LanguageUtils::Apply(LanguageUtils::Supported().back()));
  row->OnClickNext();
  Step();
  EXPECT_STREQ(LanguageUtils::Current().tag, "en");
  EXPECT_EQ(panel->levelText->text, "LEVEL 3");
}

}  // namespace
