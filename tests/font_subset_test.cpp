// The script fonts are cut to the characters the translations use: a character only a .po file
// holds makes it into the font, one no text holds stays out, and the alphabets always go in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/font.h"
#include "engine/ui/ui_atlas.h"
#include "support/run_binary.h"

TEST(FontSubset, TranslationsDecideWhichIdeographsAFontKeeps) {
  TempDir dir;
  const std::string po = dir.path + "/po";
  std::filesystem::create_directories(po);
  // U+9B31 and U+9F98 are in no shipped text; only this catalogue has the first, in a
  // continued msgstr line after an escaped quote.
  std::ofstream(po + "/ja.po") << "msgid \"\"\nmsgstr \"\"\n\"Language: ja\\n\"\n\n"
                               << "msgid \"Settings\"\nmsgstr \"\\\"設定\\\" \"\n\"鬱\"\n\n"
                               << "# 龘 in a comment is no text\nmsgid \"Back\"\nmsgstr \"戻る\"\n";
  const std::string tools = std::string(TRIPILE_TEST_ASSETS) + "/../tools";
  const RunResult r =
      RunProgram({"/usr/bin/env", "python3", tools + "/subset_fonts.py", dir.path + "/out",
                  "--po-dir", po, "--base", tools + "/font_base_text.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  engine::UIAtlas atlas;
  auto cjk = engine::Font::Load(dir.path + "/out/NotoSansCJKjp-Bold.otf", atlas);
  ASSERT_TRUE(cjk);
  EXPECT_TRUE(cjk->HasGlyph(0x9B31));   // 鬱, from the .po
  EXPECT_TRUE(cjk->HasGlyph(0x623B));   // 戻
  EXPECT_FALSE(cjk->HasGlyph(0x9F98));  // 龘, in a comment only
  EXPECT_TRUE(cjk->HasGlyph(0x30F6));   // ヶ, in no text but of the kana alphabet
  auto arabic = engine::Font::Load(dir.path + "/out/NotoSansArabic-Bold.ttf", atlas);
  ASSERT_TRUE(arabic);
  EXPECT_TRUE(arabic->HasGlyph(0x0698));   // ژ, of the Arabic alphabet
  EXPECT_FALSE(arabic->HasGlyph(0xFEFB));  // a presentation form: shaping makes those from GSUB
}
