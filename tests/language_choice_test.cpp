// Which language the game speaks: the device's list matched to ours, the stored LANGUAGE choice
// and --language over it, the catalogues loaded and installed, labels following a change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_factory.h"
#include "player/language_utils.h"
#include "support/allocation_count.h"
#include "support/engine_fixture.h"
#include "support/temp_assets.h"

namespace {

class LanguageChoiceTest : public EngineFixture {
 protected:
  void TearDown() override {
    LanguageUtils::Apply(LanguageUtils::English());
    EngineFixture::TearDown();
  }
  static std::string TagOf(const LanguageUtils::Language* l) { return l ? l->tag : "(none)"; }
};

TEST_F(LanguageChoiceTest, TheFirstPreferredLanguageWeHaveWins) {
  struct Case {
    std::vector<std::string> preferred;
    const char* want;
  } cases[] = {
      {{"pt-BR"}, "pt-BR"},
      {{"pt-PT"}, "pt-BR"},  // the only Portuguese we have
      {{"pt"}, "pt-BR"},
      {{"fr-CA"}, "fr"},
      {{"EN_us"}, "en"},
      {{"ar-EG"}, "ar"},
      {{"zh"}, "zh-Hans"},
      {{"zh-CN"}, "zh-Hans"},
      {{"zh-Hans"}, "zh-Hans"},
      {{"zh-Hans-HK"}, "zh-Hans"},  // the script says simplified, whatever the region
      {{"zh-TW"}, "(none)"},        // traditional script: not ours
      {{"zh-Hant"}, "(none)"},
      {{"zh-HK", "ja"}, "ja"},
      {{"nl", "de-AT", "fr"}, "de"},
      {{"nl", "sv"}, "(none)"},
      {{}, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preferred.empty() ? std::string("(empty)") : c.preferred.front());
    EXPECT_EQ(TagOf(LanguageUtils::Match(c.preferred)), c.want);
  }
}

TEST_F(LanguageChoiceTest, RunOptionOverStoredChoiceOverDeviceOverEnglish) {
  EXPECT_STREQ(LanguageUtils::Choose("", {"sv", "nl"}).tag, "en");
  EXPECT_STREQ(LanguageUtils::Choose("", {"sv", "ko-KR"}).tag, "ko");
  LanguageUtils::SetStoredChoice(*LanguageUtils::Match({"vi"}));
  EXPECT_EQ(engine::Prefs::GetInt(LanguageUtils::LanguageKey), 15);  // ids are fixed for good
  EXPECT_STREQ(LanguageUtils::Choose("", {"ko-KR"}).tag, "vi");
  EXPECT_STREQ(LanguageUtils::Choose("hi", {"ko-KR"}).tag, "hi");
  // A stored id this build does not know (a newer version's) is no choice at all.
  engine::Prefs::SetInt(LanguageUtils::LanguageKey, 99);
  EXPECT_STREQ(LanguageUtils::Choose("", {"ko-KR"}).tag, "ko");
}

TEST_F(LanguageChoiceTest, EveryShippedCatalogueLoadsAndSpeaks) {
  // "PLAY" in each language, as the files give it: a catalogue that loads but answers nothing
  // would pass for English.
  const std::pair<const char*, const char*> play[] = {
      {"es", "JUGAR"},  {"pt-BR", "JOGAR"}, {"fr", "JOUER"},     {"de", "SPIELEN"}, {"it", "GIOCA"},
      {"ru", "ИГРАТЬ"}, {"tr", "OYNA"},     {"id", "MAIN"},      {"ar", "العب"},    {"hi", "खेलें"},
      {"ja", "プレイ"}, {"ko", "플레이"},   {"zh-Hans", "开始"}, {"vi", "CHƠI"},    {"en", "PLAY"}};
  ASSERT_EQ(std::size(play), LanguageUtils::Supported().size());
  for (const auto& [tag, word] : play) {
    SCOPED_TRACE(tag);
    const LanguageUtils::Language* l = LanguageUtils::Match({tag});
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(LanguageUtils::Apply(*l));
    EXPECT_EQ(engine::CurrentLanguage(), tag);
    EXPECT_EQ(engine::Tr("PLAY"), word);
  }
}

// Screens look their texts up every frame (the end screen's counting scores) or second (the
// clock): once a text has been looked up, looking it up again allocates nothing.
TEST_F(LanguageChoiceTest, ALookupAgainAllocatesNothing) {
  for (const char* tag : {"en", "ru", "ar"}) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(LanguageUtils::Apply(*LanguageUtils::Match({tag})));
    (void)engine::Tr("SCORE: {score}");
    (void)engine::Tr("not a message of ours");
    (void)engine::TrC("the button that goes back", "Back");
    const size_t before = AllocationsOnThisThread();
    for (int i = 0; i < 100; ++i) {
      (void)engine::Tr("SCORE: {score}");
      (void)engine::Tr("not a message of ours");
      (void)engine::TrC("the button that goes back", "Back");
    }
    EXPECT_EQ(AllocationsOnThisThread() - before, 0u);
  }
}

TEST_F(LanguageChoiceTest, AMissingOrBrokenCatalogueLeavesEnglishAndNamesTheFile) {
  ASSERT_TRUE(LanguageUtils::Apply(*LanguageUtils::Match({"de"})));
  TempAssets assets;
  assets.WriteFile("i18n/fr.po", "msgid \"PLAY\"\nmsgstr \"JOUER\n");
  engine::Application::SetAssetsPath(assets.path);
  for (const char* tag : {"fr", "it"}) {
    SCOPED_TRACE(tag);
    log_->Clear();
    EXPECT_FALSE(LanguageUtils::Apply(*LanguageUtils::Match({tag})));
    EXPECT_EQ(engine::CurrentLanguage(), "en");
    EXPECT_EQ(engine::Tr("PLAY"), "PLAY");
    EXPECT_STREQ(LanguageUtils::Current().tag, "en");
    const auto errors = log_->Texts(engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());  // the resource loader may have said its own line first
    EXPECT_NE(errors.back().find(std::string("i18n/") + tag), std::string::npos) << errors.back();
    if (std::string(tag) == "fr") {
      EXPECT_NE(errors.back().find("line 2"), std::string::npos);
    }
  }
}

TEST_F(LanguageChoiceTest, FixedLabelsFollowALanguageChangeAndSetOnesAreLeftAlone) {
  engine::Canvas* canvas = engine::UIFactory::CreateCanvas(engine(), "Canvas");
  engine::Text* fixed =
      engine::UIFactory::CreateText(canvas->transform(), "Title", "SETTINGS", 60.0f);
  engine::Text* owned =
      engine::UIFactory::CreateText(canvas->transform(), "Level", "LEVEL 1", 60.0f);
  EXPECT_EQ(fixed->text, "SETTINGS");
  owned->SetText("LEVEL 7");
  ASSERT_TRUE(LanguageUtils::Apply(*LanguageUtils::Match({"es"})));
  Step();
  EXPECT_EQ(fixed->text, "AJUSTES");
  EXPECT_EQ(owned->text, "LEVEL 7");
  ASSERT_TRUE(LanguageUtils::Apply(*LanguageUtils::Match({"ja"})));
  Step();
  EXPECT_EQ(fixed->text, "設定");
  // Made while a language is in use, a label starts in it.
  engine::Text* later = engine::UIFactory::CreateText(canvas->transform(), "Later", "PLAY", 60.0f);
  EXPECT_EQ(later->text, "プレイ");
}

}  // namespace
