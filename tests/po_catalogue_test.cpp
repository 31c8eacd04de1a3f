/*
 * Checks the translation layer from the inside out: plural rules parsed from C-like expressions
 * and evaluated to a form index, then whole PO texts parsed into a catalogue, then that catalogue
 * answering the global lookups. Parsing returns an optional and fills an error string on failure,
 * so the tests of good input assert the optional before using it and print the error. The
 * catalogue is installed by pointer as global state, so the test that installs it removes it again
 * before its local object dies.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/po_catalogue.h"
#include "engine/ui/translation.h"

namespace {

using engine::PluralRule;
using engine::PoCatalogue;

// The n%100 tests keep the teens apart from other numbers with the same last digit. 22 ends in 2
// and its remainder 22 is at least 20, giving form 1; 12 ends in 2 too, but its remainder lies
// between 10 and 19, giving form 2.
constexpr const char* kRussianRule =
    "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
// The conditions are tried from left to right, and form 5 is what remains. 102 leaves a remainder
// of 2 and fails them all, giving 5; 103 leaves 3 and gives form 3.
constexpr const char* kArabicRule =
    "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5";

// A rule's value is the zero-based index of the form. A bare comparison therefore serves as a
// two-form rule: "n != 1" is 0, the singular, for 1 and 1, the plural, for 0. Division and
// remainder by zero count as 0 here, so the last row sums to 0.
TEST(PluralRuleTest, LanguagesRulesPickTheFormsTheirGrammarsUse) {
  struct Case {
    const char* rule;
    unsigned long long n;
    unsigned long long form;
  } cases[] = {
      // Russian: 1 штука, 2 штуки, 5 штук, 11 штук, 21 штука, 22 штуки, 111 штук.
      {kRussianRule, 1, 0},
      {kRussianRule, 2, 1},
      {kRussianRule, 4, 1},
      {kRussianRule, 5, 2},
      {kRussianRule, 11, 2},
      {kRussianRule, 12, 2},
      {kRussianRule, 21, 0},
      {kRussianRule, 22, 1},
      {kRussianRule, 111, 2},
      {kRussianRule, 0, 2},
      // Arabic's six forms, each boundary from both sides.
      {kArabicRule, 0, 0},
      {kArabicRule, 1, 1},
      {kArabicRule, 2, 2},
      {kArabicRule, 3, 3},
      {kArabicRule, 10, 3},
      {kArabicRule, 11, 4},
      {kArabicRule, 99, 4},
      {kArabicRule, 100, 5},
      {kArabicRule, 102, 5},
      {kArabicRule, 103, 3},
      // French counts zero as singular; English does not.
      {"n > 1", 0, 0},
      {"n > 1", 1, 0},
      {"n > 1", 2, 1},
      {"n != 1", 0, 1},
      {"0", 7, 0},
      {"!(n <= 1)", 1, 0},
      {"!(n <= 1)", 2, 1},
      {"n/0 + n%0", 5, 0},  // a slip in the rule must not crash the game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " n=" + std::to_string(c.n));
    std::string error;
    std::optional<PluralRule> rule = PluralRule::Parse(c.rule, &error);
    ASSERT_TRUE(rule) << error;
    EXPECT_EQ(rule->Evaluate(c.n), c.form);
  }
}

TEST(PluralRuleTest, MalformedRulesAreRefusedWithAReason) {
  // Nesting a real rule never needs: refused, where it would otherwise exhaust the stack.
  const std::string deep = std::string(100000, '(') + "n" + std::string(100000, ')');
  const std::string nots = std::string(100000, '!') + "n";
  // Starting from "n" and adding two characters at a time keeps the length odd and the expression
  // well formed, so this chain is refused for its length and not for its grammar.
  std::string chain = "n";
  while (chain.size() <= PluralRule::kMaxLength) chain += "+n";
  for (const std::string& bad : {std::string(""), std::string("n =="), std::string("(n"),
                                 std::string("n ? 1"), std::string("x"), std::string("n = 1"),
                                 std::string("n 1"), std::string("n > > 1"), deep, nots, chain}) {
    // Some of these rules are over 100000 characters long, so the trace shows just the start.
    SCOPED_TRACE(bad.substr(0, 20));
    std::string error;
    EXPECT_FALSE(PluralRule::Parse(bad, &error));
    EXPECT_FALSE(error.empty());
  }
  // Just under the length limit, a long chain is still a rule (it sums to its count of n).
  std::string error;
  // The cut must end on an "n", which needs an even kMaxLength. With a limit of 8 the cut is the 7
  // characters "n+n+n+n", whose four terms give 8 / 2 = 4 for n = 1.
  const std::optional<PluralRule> longest =
      PluralRule::Parse(chain.substr(0, PluralRule::kMaxLength - 1), &error);
  ASSERT_TRUE(longest) << error;
  EXPECT_EQ(longest->Evaluate(1), PluralRule::kMaxLength / 2);
}

constexpr const char* kRussianPo = R"(# Russian
msgid ""
msgstr ""
"Language: ru\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && "
"n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

#: src/ui/start_panel.cpp:10
msgid "PLAY"
msgstr "ИГРАТЬ"

msgctxt "button"
msgid "Back"
msgstr "Назад"

msgid "Back"
msgstr "Обратно"

msgid "{n} piece left"
msgid_plural "{n} pieces left"
msgstr[0] "Осталась {n} фишка"
msgstr[1] "Осталось {n} фишки"
msgstr[2] "Осталось {n} фишек"

msgid ""
"Tap the piece\n"
"the hand points at."
msgstr "Нажми на \"фишку\"\n"
"под рукой.\\"

#, fuzzy
msgid "RATE"
msgstr "ОЦЕНИ"

msgid "LATER"
msgstr ""
)";

TEST(PoCatalogueTest, ReadsEntriesContextsPluralsAndEscapes) {
  std::string error;
  std::optional<PoCatalogue> cat = PoCatalogue::Parse(kRussianPo, "ru", &error);
  ASSERT_TRUE(cat) << error;
  EXPECT_EQ(cat->Language(), "ru");
  EXPECT_EQ(cat->pluralCount(), 3);
  ASSERT_NE(cat->Find("PLAY"), nullptr);
  EXPECT_EQ(*cat->Find("PLAY"), "ИГРАТЬ");
  // The same msgid in and out of a context are two messages.
  EXPECT_EQ(*cat->Find("Back"), "Обратно");
  // KeyOf folds the context into the lookup key, which is how both "Back" entries fit in one
  // catalogue.
  EXPECT_EQ(*cat->Find(PoCatalogue::KeyOf("button", "Back")), "Назад");
  // Continuation strings are joined with nothing between them; the line break in the key comes
  // from the \n escape alone.
  EXPECT_EQ(*cat->Find("Tap the piece\nthe hand points at."), "Нажми на \"фишку\"\nпод рукой.\\");
  // A draft and an untranslated message fall back to English.
  EXPECT_EQ(cat->Find("RATE"), nullptr);
  EXPECT_EQ(cat->Find("LATER"), nullptr);
  EXPECT_EQ(cat->Find("missing"), nullptr);

  // The -2 row shows that the magnitude picks the form. Converted straight to an unsigned 64-bit
  // number, -2 would end in 14 and pick form 2 instead of form 1.
  struct Case {
    long long n;
    const char* want;
  } cases[] = {{1, "Осталась {n} фишка"},
               {3, "Осталось {n} фишки"},
               {5, "Осталось {n} фишек"},
               {21, "Осталась {n} фишка"},
               {-2, "Осталось {n} фишки"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ASSERT_NE(cat->FindPlural("{n} piece left", c.n), nullptr);
    EXPECT_EQ(*cat->FindPlural("{n} piece left", c.n), c.want);
  }
  EXPECT_EQ(cat->FindPlural("PLAY", 2), nullptr);  // not a plural entry
}

TEST(PoCatalogueTest, InstalledItAnswersTheLookups) {
  std::string error;
  std::optional<PoCatalogue> cat = PoCatalogue::Parse(kRussianPo, "ru", &error);
  ASSERT_TRUE(cat) << error;
  // The generation is compared for inequality alone, so the test does not depend on how it is
  // counted.
  const unsigned before = engine::TranslationGeneration();
  engine::SetTranslationCatalogue(&*cat);
  EXPECT_NE(engine::TranslationGeneration(), before);
  EXPECT_EQ(engine::CurrentLanguage(), "ru");
  EXPECT_EQ(engine::Tr("PLAY"), "ИГРАТЬ");
  EXPECT_EQ(engine::TrC("button", "Back"), "Назад");
  // The number selects the form but is not filled in: {n} is still in the returned text.
  EXPECT_EQ(engine::TrN("{n} piece left", "{n} pieces left", 5), "Осталось {n} фишек");
  EXPECT_EQ(engine::Tr("LATER"), "LATER");
  // The installed pointer refers to the local cat, so it must be cleared before this function
  // returns. The checks below confirm that lookups are back to the English source text.
  engine::SetTranslationCatalogue(nullptr);
  EXPECT_EQ(engine::Tr("PLAY"), "PLAY");
  EXPECT_EQ(engine::CurrentLanguage(), "en");
}

// With no header, 0 takes the plural and 1 the singular, as "n != 1" gives. The French-looking
// texts and the language code "x" have no say in it.
TEST(PoCatalogueTest, WithoutPluralFormsTheEnglishRuleHolds) {
  std::string error;
  std::optional<PoCatalogue> cat = PoCatalogue::Parse(
      "msgid \"a day\"\nmsgid_plural \"days\"\nmsgstr[0] \"un jour\"\nmsgstr[1] \"jours\"\n", "x",
      &error);
  ASSERT_TRUE(cat) << error;
  EXPECT_EQ(*cat->FindPlural("a day", 1), "un jour");
  EXPECT_EQ(*cat->FindPlural("a day", 0), "jours");
}

TEST(PoCatalogueTest, MalformedFilesNameTheLineAndTheFault) {
  // This valid two-form header lets one row below fail on the number of forms alone: its entry
  // supplies msgstr[0] and no msgstr[1].
  const char* header = "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=n != 1;\\n\"\n";
  struct Case {
    std::string text;
    const char* wantInError;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b\\q\"\n", "line 2: unknown escape \\q"},
      {"msgstr \"b\"\n", "line 1: msgstr without a msgid"},
      {"msgid \"a\"\nmsgstr \"b\n", "line 2: the string is not closed"},
      {"msgid \"a\"\nmsgstr \"b\" x\n", "text after the closing quote"},
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
       "appears twice (first on line 1)"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n", "needs msgstr[0]"},
      {"msgid \"a\"\nmsgstr[0] \"b\"\n", "no msgid_plural"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", "msgstr[1] out of order"},
      {std::string(header) + "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n",
       "has 1 forms, the language has 2"},
      {"msgid \"a\"\nmsgtxt \"b\"\n", "line 2: unknown keyword \"msgtxt\""},
      {"\"a\"\n", "line 1: a continuation line belongs to no keyword"},
      {"msgid \"a\"\n", "has no msgstr"},
      {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=n !! 1;\\n\"\n", "Plural-Forms"},
      {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=0; plural=0;\\n\"\n", "nplurals must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(PoCatalogue::Parse(c.text, "x", &error));
    // A substring match pins the line number or the reason without fixing the whole message.
    EXPECT_NE(error.find(c.wantInError), std::string::npos) << error;
  }
}

}  // namespace
