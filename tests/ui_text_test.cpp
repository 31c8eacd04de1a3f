// Text measurement, alignment, wrapping and shrinking to fit, headless (FreeType, no GL).
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_resources.h"
#include "support/run_binary.h"
#include "support/ui_fixture.h"

namespace fs = std::filesystem;

using namespace engine;

// Builds labels on a headless canvas, sets their fields and reads size, line count and bounds
// straight back, so a measurement has to follow a field change without any rebuild call between.
// Later tests go below the label to the font, its fallback chain and the glyph atlas, then to what
// UIResources does when a font or picture will not load. Those that change process-wide state,
// such as settings, asset folder or working directory, put it back before their first ASSERT,
// because a failed ASSERT leaves the test at once.
class UITextTest : public UIFixture {
 protected:
  Text* Label(const std::string& s, float size, glm::vec2 box) {
    Text* t = UIFactory::CreateText(root(), "Label", s, size, glm::vec4(1.0f), box);
    return t;
  }
  // Y grows upwards, so yMax is the top edge. The slack of 0.02 units absorbs float rounding, and
  // EXPECT lets one run report every edge that sticks out.
  static void ExpectInside(const UIRect& inner, const UIRect& outer, const std::string& what) {
    EXPECT_GE(inner.xMin(), outer.xMin() - 0.02f) << what;
    EXPECT_LE(inner.xMax(), outer.xMax() + 0.02f) << what;
    EXPECT_GE(inner.yMin(), outer.yMin() - 0.02f) << what;
    EXPECT_LE(inner.yMax(), outer.yMax() + 0.02f) << what;
  }
};

TEST_F(UITextTest, MeasuresFromTheFontMetrics) {
  auto font = ui->resources().DefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->familyName(), "Comfortaa");
  Text* t = Label("TIME: 01:05", 60, {2000, 200});
  float sum = 0;
  const std::string s = "TIME: 01:05";
  // Kerning belongs to a pair, so it starts at the second character: these 11 characters give 11
  // advances and 10 pairs. Casting a char straight to a code point works here because the text is
  // ASCII.
  for (size_t i = 0; i < s.size(); ++i) {
    sum += font->Advance(static_cast<uint32_t>(s[i]), 60);
    if (i) sum += font->Kerning(static_cast<uint32_t>(s[i - 1]), static_cast<uint32_t>(s[i]), 60);
  }
  EXPECT_NEAR(t->preferredWidth(), sum, 1e-3f);
  // Guards against both sides agreeing on zero, as they would if no glyph had an advance.
  EXPECT_GT(sum, 200.0f);
  // Twice the size, twice the width; a wide word is wider than a narrow one.
  const float w60 = t->preferredWidth();
  t->fontSize = 120;
  EXPECT_NEAR(t->preferredWidth(), 2 * w60, 1e-3f);
  t->text = "WWW";
  const float wide = t->preferredWidth();
  t->text = "iii";
  EXPECT_LT(t->preferredWidth(), wide * 0.6f);
  // Lines stack at the font's line height.
  t->text = "A\nB\nC";
  // Three lines are two line steps plus the ascent of the first and the depth of the last. The
  // descender is negative below the baseline, so subtracting it adds height. The size is still 120
  // from above.
  EXPECT_NEAR(t->preferredHeight(),
              2 * font->LineHeight(120) + font->Ascender(120) - font->Descender(120), 1e-3f);
  EXPECT_EQ(t->lineCount(), 3);
}

TEST_F(UITextTest, AlignmentPlacesTheBlockInItsRect) {
  Text* t = Label("LEVEL 12", 60, {700, 300});
  const UIRect r = t->rectTransform()->rect();
  for (int a = 0; a < 9; ++a) {
    // Anchors run row by row from the top left: a % 3 picks left, centre or right and a / 3 picks
    // top, middle or bottom. Anchor 5 gives 2 and 1, so the right edges and the vertical centres
    // must meet.
    t->alignment = static_cast<TextAnchor>(a);
    const UIRect b = t->textBounds();
    const std::string what = "anchor " + std::to_string(a);
    EXPECT_NEAR(b.width, t->preferredWidth(), 1e-2f) << what;
    EXPECT_NEAR(b.height, t->preferredHeight(), 1e-2f) << what;
    switch (a % 3) {
      case 0: EXPECT_NEAR(b.xMin(), r.xMin(), 1e-3f) << what; break;
      case 1: EXPECT_NEAR(b.center().x, r.center().x, 1e-3f) << what; break;
      case 2: EXPECT_NEAR(b.xMax(), r.xMax(), 1e-3f) << what; break;
    }
    switch (a / 3) {
      case 0: EXPECT_NEAR(b.yMax(), r.yMax(), 1e-3f) << what; break;
      case 1: EXPECT_NEAR(b.center().y, r.center().y, 1e-3f) << what; break;
      case 2: EXPECT_NEAR(b.yMin(), r.yMin(), 1e-3f) << what; break;
    }
    EXPECT_FLOAT_EQ(t->renderedFontSize(), 60.0f) << what;  // 60 units = 30 px here: no rounding
  }
}

TEST_F(UITextTest, NothingIsCutOff) {
  struct Case {
    const char* what;
    std::string text;
    glm::vec2 box;
    bool wrap, shrink;
    int lines;     // expected line count (0: more than one)
    bool shrinks;  // laid out below fontSize
  } cases[] = {
      {"fits as it is", "PLAY", {600, 200}, true, true, 1, false},
      {"wraps between words",
       "The video is not available now, please try it later!",
       {600, 600},
       true,
       true,
       0,
       false},
      {"a word too long shrinks", "CONGRATULATIONS", {600, 120}, true, true, 1, true},
      {"too many lines shrink",
       "Replay the current level? Your progress on it is lost.",
       {500, 150},
       true,
       true,
       0,
       true},
      {"explicit lines too tall shrink", "ONE\nTWO\nTHREE\nFOUR", {600, 200}, false, true, 4, true},
      {"no shrinking: the word breaks", "CONGRATULATIONS", {300, 600}, true, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Text* t = Label(c.text, 80, c.box);
    // Both switches are set before the first measurement below, so the bounds, line count and size
    // all come from the case's own settings.
    t->wrap = c.wrap;
    t->autoShrink = c.shrink;
    const UIRect r = t->rectTransform()->rect();
    ExpectInside(t->textBounds(), r, c.what);
    if (c.lines) {
      EXPECT_EQ(t->lineCount(), c.lines) << c.what;
    } else {
      EXPECT_GT(t->lineCount(), 1) << c.what;
    }
    if (c.shrinks) {
      EXPECT_LT(t->renderedFontSize(), 80.0f) << c.what;
    } else {
      // Wrapping comes before shrinking: text that fits once wrapped, or that may not shrink, has
      // to keep exactly the 80 it asked for.
      EXPECT_FLOAT_EQ(t->renderedFontSize(), 80.0f) << c.what;
    }
    // Removes the label at once, so the next case starts without it under the root; t must not be
    // used after this.
    engine().DestroyImmediate(t->gameObject());
  }
}

TEST_F(UITextTest, ShrinkFindsTheLargestSizeThatFits) {
  // Width has to be the tighter limit here. If the height of 120 decided the size, one pixel more
  // could still fit across and the last width check would fail.
  Text* t = Label("CONGRATULATIONS", 80, {600, 120});
  const float fitted = t->renderedFontSize();
  // The width at the fitted size fits; one screen pixel larger would not.
  const float sf = canvas->scaleFactor();
  // With shrinking and wrapping off, preferredWidth measures one line at exactly the size set
  // below.
  t->autoShrink = false;
  t->wrap = false;
  t->fontSize = fitted;
  EXPECT_LE(t->preferredWidth(), 600.0f + 0.02f);
  // One screen pixel is 1 / sf canvas units, so at a scale of 0.5 the step is 2 units.
  t->fontSize = fitted + 1.0f / sf;
  EXPECT_GT(t->preferredWidth(), 600.0f);
  // The layout follows changes of text and rect.
  t->autoShrink = true;
  t->fontSize = 80;
  t->text = "OK";
  EXPECT_FLOAT_EQ(t->renderedFontSize(), 80.0f);
  // Wrapping is still off, so a narrower rect can only be met by a smaller size.
  t->rectTransform()->sizeDelta = {40, 120};
  EXPECT_LT(t->renderedFontSize(), 80.0f);
}

TEST_F(UITextTest, GlyphsRasteriseIntoTheAtlasOnce) {
  auto font = ui->resources().DefaultFont();
  ASSERT_TRUE(font);
  const Font::Glyph* a = font->GetGlyph('A', 40);
  ASSERT_TRUE(a->region.valid());
  // Equal pointers show that the second request returned the cached entry and drew nothing new.
  EXPECT_EQ(font->GetGlyph('A', 40), a);
  EXPECT_GT(a->height, 20);
  // Headless, nothing sends the atlas's uploads: the glyph's coverage waits there, one byte a
  // pixel.
  const UIAtlas& atlas = ui->resources().atlas();
  EXPECT_EQ(atlas.page(a->region.page).format, UIAtlas::Format::Coverage);
  const UIAtlas::Upload* up = nullptr;
  // An upload is matched to its glyph by page and top corner, as it carries the same position as
  // the glyph's region.
  for (const auto& u : atlas.uploads())
    if (u.page == a->region.page && u.x == a->region.x && u.y == a->region.y) up = &u;
  ASSERT_NE(up, nullptr);
  // The sizes must agree before the loop below, which indexes the upload's pixels by the glyph's
  // width and height.
  ASSERT_EQ(up->w, a->width);
  ASSERT_EQ(up->h, a->height);
  int covered = 0;
  // Counts pixels more than half covered. Over a fifth must be, so a 30 by 30 glyph would need
  // more than 180; a blank bitmap fails.
  for (int i = 0; i < a->width * a->height; ++i) covered += atlas.pixels(*up)[i] > 128;
  EXPECT_GT(covered, a->width * a->height / 5);
  const Font::Glyph* outlined = font->GetGlyph('A', 40, 3.0f);
  EXPECT_GE(outlined->width, a->width + 5);  // 3 pixels each side, give or take hinting
  // A space still has a glyph entry, but with nothing to draw it takes no room in the atlas.
  EXPECT_FALSE(font->GetGlyph(' ', 40)->region.valid());
  // A symbol the UI font lacks (the settings gear) comes from the symbols' font at the end of
  // its fallback chain, at the same size.
  ASSERT_TRUE(font->fallback);
  // HasGlyph answers for this font alone, while FontFor, GetGlyph and Advance also search the
  // fallback chain.
  EXPECT_FALSE(font->HasGlyph(0x2699));
  Font* symbols = font->FontFor(0x2699);
  ASSERT_NE(symbols, font.get());
  EXPECT_EQ(symbols->familyName(), "DejaVu Sans");
  const Font::Glyph* gear = font->GetGlyph(0x2699, 40);
  ASSERT_TRUE(gear->region.valid());
  EXPECT_GT(gear->width, 25);
  EXPECT_EQ(font->Advance(0x2699, 40), symbols->Advance(0x2699, 40));
  EXPECT_GT(symbols->cachedGlyphCount(), 0u);
}

TEST_F(UITextTest, UnreadableFontsAreReportedByPath) {
  EXPECT_EQ(ui->resources().LoadFont("Fonts/NoSuchFont.ttf"), nullptr);
  // Must hold before index 0 is read. The log is not cleared first, so the fixture's own setup has
  // to be free of errors too.
  ASSERT_EQ(log_->Texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(log_->Texts(LogLevel::Error)[0].find("Cannot load the UI font "), std::string::npos);
  EXPECT_NE(log_->Texts(LogLevel::Error)[0].find("Fonts/NoSuchFont.ttf"), std::string::npos);
  // A label with that font simply measures nothing; nothing crashes.
  Text* t = Label("X", 40, {100, 100});
  t->font = ui->resources().LoadFont("Fonts/NoSuchFont.ttf");
  // One character has no kerning pair, so its width is a single advance and can be compared
  // exactly.
  EXPECT_EQ(t->preferredWidth(),
            ui->resources().DefaultFont()->Advance('X', 40));  // null font: the default
}

TEST_F(UITextTest, ASetFontThatDoesNotLoadIsSaidAndAnotherIsUsed) {
  // The inner quotes are part of the value, which is passed as a quoted string.
  engine::Settings::Set("ui.font", "\"Fonts/NoSuchFont.ttf\"");
  UIResources fresh;
  log_->Clear();
  auto font = fresh.DefaultFont();
  // Cleared before the first ASSERT, or a failure there would leave the missing font set for later
  // tests.
  engine::Settings::Clear();
  ASSERT_TRUE(font) << "the next font in line is used";
  const auto errors = log_->Texts(LogLevel::Error);
  ASSERT_EQ(
      std::count_if(errors.begin(), errors.end(),
                    [](const std::string& e) { return e.rfind("Setting ui.font names ", 0) == 0; }),
      1)
      << ::testing::PrintToString(errors);
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
    return e.find("Fonts/NoSuchFont.ttf, which is not a file; using " + font->path()) !=
           std::string::npos;
  })) << ::testing::PrintToString(errors);
}
// A relative asset folder (--assets assets, as run from a checkout) gives the game's own font,
// not a system one.
TEST_F(UITextTest, ARelativeAssetFolderGivesTheShippedFont) {
  const std::string before = engine::Application::assetsPath();
  const fs::path cwd = fs::current_path();
  // Standing in the parent makes the folder's last name a valid relative path: for /x/assets, the
  // directory is /x and the folder "assets". A trailing slash would leave filename() empty.
  fs::current_path(fs::path(before).parent_path());
  engine::Application::SetAssetsPath(fs::path(before).filename().string());
  UIResources fresh;
  auto font = fresh.DefaultFont();
  engine::Application::SetAssetsPath(before);
  fs::current_path(cwd);
  ASSERT_TRUE(font);
  // Paths compare by their parts, not on disk, so the font must report its place under the
  // original folder although it was loaded through the relative one.
  EXPECT_EQ(fs::path(font->path()), fs::path(before) / "Fonts/Comfortaa-Bold.ttf");
}

// A picture that cannot be decoded is said once, however often the screens ask for it.
TEST_F(UITextTest, ABadUIPictureIsSaidOnce) {
  TempDir d;
  const std::string file = d.path + "/bad.png";
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // first load.
  std::ofstream(file, std::ios::binary) << "not a picture";
  UIResources fresh;
  log_->Clear();
  // Each call still returns null; only the message is held back after the first.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fresh.LoadSprite(file), nullptr);
  EXPECT_EQ(log_->Texts(LogLevel::Error).size(), 1u) << ::testing::PrintToString(log_->Texts());
}
