// Shaped text, headless: Devanagari conjuncts, Arabic joining and direction, digits inside a
// right-to-left line, per-character font fallback, and lines of ideographs broken without spaces.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/ui/font.h"
#include "engine/ui/font_files.h"
#include "engine/ui/text_direction.h"
#include "engine/ui/ui_resources.h"
#include "support/temp_assets.h"
#include "support/ui_fixture.h"

using namespace engine;

class TextShapingTest : public UIFixture {
 protected:
  Text* Label(const std::string& s, glm::vec2 box = {2000, 200}, float size = 60) {
    Text* t = UIFactory::CreateText(root(), "Label", s, size, glm::vec4(1.0f), box);
    t->alignment = TextAnchor::MiddleLeft;
    return t;
  }
  Font& Primary() { return *ui->resources().DefaultFont(); }
  // The placed glyph standing for code point `index` of the label's text (null if none).
  static const Text::Placed* GlyphOf(Text* t, uint32_t index) {
    for (const auto& p : t->placedGlyphs())
      if (p.cluster == index) return &p;
    return nullptr;
  }
};

TEST_F(TextShapingTest, DevanagariConjunctsAreShapedIntoClusters) {
  // Each word holds a virama (U+094D) that joins two consonants: drawn one glyph per code point
  // the virama would show as its own mark and the vowel sign I would stand after the consonants.
  struct Case {
    const char* text;
    uint32_t codepoints;
  };
  const Case cases[] = {{"क्षि", 4}, {"त्र", 3}, {"श्री", 4}, {"हिन्दी", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = Label(c.text);
    const auto& glyphs = t->placedGlyphs();
    ASSERT_FALSE(glyphs.empty());
    EXPECT_LT(glyphs.size(), c.codepoints);
    Font* deva = Primary().FontFor(0x0915);
    EXPECT_EQ(deva->familyName(), "Noto Sans Devanagari");
    const uint32_t virama = deva->GlyphIndex(0x094D);
    for (const auto& g : glyphs) {
      EXPECT_EQ(g.font, deva);
      EXPECT_NE(g.glyph, 0u) << "a .notdef box";
      EXPECT_NE(g.glyph, virama) << "the virama drawn on its own";
    }
    t->gameObject()->SetActive(false);
  }
  // The vowel sign I of "कि" (U+0915 U+093F) stands left of its consonant, though it follows it.
  Text* ki = Label("कि");
  ASSERT_EQ(ki->placedGlyphs().size(), 2u);
  Font* deva = Primary().FontFor(0x0915);
  const auto& g = ki->placedGlyphs();
  const auto ka = std::find_if(g.begin(), g.end(),
                               [&](const auto& p) { return p.glyph == deva->GlyphIndex(0x0915); });
  ASSERT_NE(ka, g.end());
  for (auto it = g.begin(); it != g.end(); ++it) {
    if (it == ka) continue;
    EXPECT_LT(it->pen.x, ka->pen.x);
  }
}

TEST_F(TextShapingTest, ArabicLettersJoinAndRunRightToLeft) {
  // "بيت": beh, yeh, teh join as initial, medial and final forms, none of them the isolated
  // letter the character map names.
  Text* t = Label("بيت", {1000, 200});
  const auto& glyphs = t->placedGlyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  for (const auto& g : glyphs) {
    SCOPED_TRACE(g.cluster);
    EXPECT_EQ(g.font->familyName(), "Noto Sans Arabic");
    const uint32_t isolated = g.font->GlyphIndex(U"بيت"[g.cluster]);
    EXPECT_NE(isolated, 0u);
    EXPECT_NE(g.glyph, isolated);
  }
  // The first letter is drawn rightmost, and a label set to the left starts at the right.
  EXPECT_GT(GlyphOf(t, 0)->pen.x, GlyphOf(t, 1)->pen.x);
  EXPECT_GT(GlyphOf(t, 1)->pen.x, GlyphOf(t, 2)->pen.x);
  const UIRect box = t->rectTransform()->rect();
  EXPECT_NEAR(t->textBounds().xMax(), box.xMax(), 1e-3f);
  // The same label in Latin letters keeps to the left.
  t->text = "Tripile";
  EXPECT_NEAR(t->textBounds().xMin(), box.xMin(), 1e-3f);
}

TEST_F(TextShapingTest, DigitsKeepTheirOrderInsideARightToLeftLine) {
  // "باقي 30 ثانية" (30 seconds left): code points 0-3 the first word, 5 and 6 the digits,
  // 8-12 the last word. Read right to left: first word, then "30" read left to right, then the
  // last word at the left end.
  Text* t = Label("باقي 30 ثانية");
  const auto* three = GlyphOf(t, 5);
  const auto* zero = GlyphOf(t, 6);
  ASSERT_TRUE(three && zero);
  EXPECT_LT(three->pen.x, zero->pen.x);
  for (uint32_t i : {0u, 1u, 2u, 3u}) EXPECT_GT(GlyphOf(t, i)->pen.x, zero->pen.x) << i;
  for (uint32_t i : {8u, 9u, 10u, 11u, 12u}) EXPECT_LT(GlyphOf(t, i)->pen.x, three->pen.x) << i;
  // A clock has no letter to take a direction from: it reads and aligns left to right.
  Text* clock = Label("01:30");
  EXPECT_LT(GlyphOf(clock, 0)->pen.x, GlyphOf(clock, 4)->pen.x);
  EXPECT_NEAR(clock->textBounds().xMin(), clock->rectTransform()->rect().xMin(), 1e-3f);
}

TEST_F(TextShapingTest, EveryCharacterOfAMixedSentenceHasARealGlyph) {
  // Latin names and digits inside sentences of other scripts: each character from the first
  // font along the chain that has it, never a .notdef box.
  struct Case {
    const char* text;
    const char* latinFamily;  // the font of the Latin letters
  };
  const Case cases[] = {
      {"Tripile へようこそ。レベル 3 をクリアしました！", "Comfortaa"},
      {"关卡 3 设置 Tripile", "Comfortaa"},
      {"레벨 3 Tripile 설정", "Comfortaa"},
      {"Tripile में आपका स्वागत है", "Comfortaa"},
      {"مرحبا بك في Tripile", "Comfortaa"},
      {"Уровень 3 — Tripile", "Comfortaa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = Label(c.text, {4000, 200});
    int latin = 0;
    for (const auto& g : t->placedGlyphs()) {
      EXPECT_NE(g.glyph, 0u) << "code point " << g.cluster << " is a .notdef box";
      if (g.font->familyName() == c.latinFamily) ++latin;
    }
    EXPECT_GE(latin, 7) << "the 7 letters of Tripile";
    t->gameObject()->SetActive(false);
  }
}

TEST_F(TextShapingTest, IdeographsWrapWithoutSpaces) {
  // A Japanese sentence has no spaces: it breaks between characters rather than shrinking,
  // and no line starts with the full stop or the exclamation mark.
  const std::string s = "レベル3をクリアしました！もう一度やりますか。";
  Text* t = Label(s, {300, 600}, 40);
  EXPECT_GT(t->lineCount(), 2);
  EXPECT_FLOAT_EQ(t->renderedFontSize(), 40.0f);
  const UIRect box = t->rectTransform()->rect();
  EXPECT_LE(t->textBounds().width, box.width + 0.02f);
  // Lines start at the left edge: the first glyph of each line is the one nearest it.
  float lineY = 1e9f;
  for (const auto& g : t->placedGlyphs()) {
    if (g.pen.y < lineY - 1.0f) {  // a new line
      lineY = g.pen.y;
      const char32_t c = U"レベル3をクリアしました！もう一度やりますか。"[g.cluster];
      EXPECT_NE(c, U'！');
      EXPECT_NE(c, U'。');
    }
  }
}

TEST_F(TextShapingTest, TheFallbackListIsReadInOrderAndOnlyNamesFiles) {
  TempAssets assets;
  Application::SetAssetsPath(assets.path);
  std::filesystem::remove(assets.path + "/Fonts");
  std::filesystem::create_directories(assets.path + "/Fonts");
  std::filesystem::copy_file(std::string(TRIPILE_TEST_ASSETS) + "/Fonts/Comfortaa-Bold.ttf",
                             assets.path + "/Fonts/Comfortaa-Bold.ttf");
  assets.WriteFile("Fonts/fallback.txt",
                   "Comfortaa-Bold.ttf\r\n\n../Levels/total.txt\nNoSuchFont.ttf\n"
                   "NotoSansCJKjp-Bold.otf\n");
  EXPECT_EQ(FallbackFontNames(assets.path),
            (std::vector<std::string>{"Comfortaa-Bold.ttf", "../Levels/total.txt", "NoSuchFont.ttf",
                                      "NotoSansCJKjp-Bold.otf"}));
  EXPECT_EQ(FindFontFile(assets.path, "../Levels/total.txt"), "");
  EXPECT_EQ(FindFontFile(assets.path, "NoSuchFont.ttf"), "");
  EXPECT_EQ(FindFontFile(assets.path, "Comfortaa-Bold.ttf"),
            assets.path + "/Fonts/Comfortaa-Bold.ttf");
  // What cannot be found is passed over: the CJK font still follows Comfortaa.
  UIResources fresh;
  auto font = fresh.DefaultFont();
  ASSERT_TRUE(font && font->fallback);
  EXPECT_EQ(font->familyName(), "Comfortaa");
  EXPECT_EQ(font->fallback->familyName(), "Noto Sans CJK JP");
  EXPECT_EQ(font->FontFor(U'あ'), font->fallback.get());
  EXPECT_EQ(log_->Texts(LogLevel::Error).size(), 0u);
  // No list at all: said once, naming the file, and the UI font still works alone.
  std::filesystem::remove(assets.path + "/Fonts/fallback.txt");
  EXPECT_TRUE(FallbackFontNames(assets.path).empty());
  ASSERT_EQ(log_->Texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(log_->Texts(LogLevel::Error)[0].find("Fonts/fallback.txt"), std::string::npos);
}

TEST(TextDirection, RightToLeftLanguagesByTheirLanguageSubtag) {
  for (const char* tag : {"ar", "ar-EG", "he", "fa_IR", "ur"})
    EXPECT_TRUE(IsRightToLeftLanguage(tag)) << tag;
  for (const char* tag : {"en", "", "ja", "hi", "arn", "a"})
    EXPECT_FALSE(IsRightToLeftLanguage(tag)) << tag;
}

TEST_F(TextShapingTest, CharactersNoFontHasAreNotedForTheFontOfTheirScript) {
  std::vector<uint32_t> missing;
  Font::TakeMissingCharacters(missing);  // what earlier layouts left
  // Thai has no font here; the Arabic word has one.
  Text* t = Label("สวัสดี مرحبا");
  EXPECT_FALSE(t->placedGlyphs().empty());
  Font::TakeMissingCharacters(missing);
  EXPECT_NE(std::find(missing.begin(), missing.end(), 0x0E2Au), missing.end());
  EXPECT_EQ(std::find(missing.begin(), missing.end(), 0x0645u), missing.end());
  EXPECT_EQ(std::count(missing.begin(), missing.end(), 0x0E2Au), 1);
  // The font fetched for a script is one the fallback list names; Latin, Cyrillic and scripts
  // with no font of ours ask for none.
  const auto names = FallbackFontNames(Application::assetsPath());
  for (uint32_t c : {0x0627u, 0xFEFBu, 0x0915u, 0x3042u, 0x30A2u, 0x4E00u, 0xAC00u, 0xFF01u}) {
    SCOPED_TRACE(c);
    const std::string font = ScriptFontFor(c);
    EXPECT_NE(std::find(names.begin(), names.end(), font), names.end()) << font;
  }
  for (uint32_t c : {0x41u, 0x0416u, 0x1EA0u, 0x0E2Au, 0x2699u})
    EXPECT_EQ(ScriptFontFor(c), "") << c;
}
