// The preferred languages: tags tidied into BCP 47 form, each once, never an empty list; on the
// desktop read from the locale variables SDL reads (LANG, then LANGUAGE).
#include "engine/platform/languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"

namespace {

using Tags = std::vector<std::string>;

TEST(PlatformLanguagesTest, TagsAreTidiedDedupedAndNeverEmpty) {
  const struct {
    Tags raw;
    Tags tidy;
  } cases[] = {
      {{"fr_CA", "de"}, {"fr-CA", "de"}},                          // POSIX spelling read as BCP 47
      {{"EN-gb", "pt_br", "en-GB", "PT-BR"}, {"en-GB", "pt-BR"}},  // case, then each tag once
      {{"zh-Hant-TW", "es-419"}, {"zh-Hant-TW", "es-419"}},        // script, numeric region kept
      {{"C", "POSIX", "", "english", "en-", "1a"}, {"en"}},        // no language among them
      {{}, {"en"}},
      {{"C", "nl"}, {"nl"}},  // the fallback only when nothing is left
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::TidyLanguageTags(c.raw), c.tidy) << ::testing::PrintToString(c.raw);
}

TEST(PlatformLanguagesTest, DesktopReadsLangThenLanguage) {
  {
    ScopedEnv lang("LANG", "fr_CA.UTF-8"), language("LANGUAGE", "de:fr_CA");
    EXPECT_EQ(engine::PreferredLanguages(), (Tags{"fr-CA", "de"}));
  }
  {
    ScopedEnv lang("LANG", "C.UTF-8"), language("LANGUAGE", nullptr);
    EXPECT_EQ(engine::PreferredLanguages(), (Tags{"en"}));  // the C locale names no language
  }
}

}  // namespace
