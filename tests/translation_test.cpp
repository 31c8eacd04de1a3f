/*
 * Checks what text lookup gives back with no catalogue loaded, where the English source is its own
 * answer, and how named placeholders are filled from key and value pairs.
 */
#include <gtest/gtest.h>

#include "engine/ui/translation.h"

namespace {

TEST(TranslationTest, WithoutCatalogueTheEnglishSourceComesBack) {
  EXPECT_EQ(engine::Tr("PLAY"), "PLAY");
  EXPECT_EQ(engine::TrN("{n} piece left", "{n} pieces left", 1), "{n} piece left");
  // Zero takes the plural form, as in English; {n} comes back unfilled because TrN only picks the
  // form.
  EXPECT_EQ(engine::TrN("{n} piece left", "{n} pieces left", 0), "{n} pieces left");
  EXPECT_EQ(engine::TrN("{n} piece left", "{n} pieces left", 2), "{n} pieces left");
  EXPECT_EQ(engine::TrC("button", "Back"), "Back");
  EXPECT_EQ(engine::CurrentLanguage(), "en");
}

TEST(TranslationTest, FormatFillsNamedPlaceholdersInAnyOrder) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"LEVEL {level}", "LEVEL 12"},
      {"{left} of {total}", "3 of 9"},
      {"{total}: {left}", "9: 3"},  // a translation may reorder them
      {"{level}{level}", "1212"},   // and repeat them
      {"{unknown} stays", "{unknown} stays"},
      {"open { brace", "open { brace"},
      {"{}", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same three values serve each case, so a value the text doesn't mention has to be
    // ignored.
    EXPECT_EQ(engine::Format(c.text, {{"level", "12"}, {"left", "3"}, {"total", "9"}}), c.want);
  }
}

}  // namespace
