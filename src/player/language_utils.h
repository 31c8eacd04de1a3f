#pragma once
// Which language the game speaks, and its catalogue from the assets ("i18n/<file>.po").
//
// The choice, first that holds: the --language of this run; the LANGUAGE setting (the store's
// "language" key, a language's id below; absent or 0: none made); the first of the device's
// preferred languages that the game has; English.
//
// Depends on engine::Prefs, engine::Resources and the .po reader. Main thread only. A catalogue
// that cannot be read leaves the game in English and writes one error line naming the file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PoCatalogue;
}

class LanguageUtils {
 public:
  LanguageUtils() = delete;

  static constexpr const char* LanguageKey = "language";

  struct Language {
    int id;            // what the store keeps: fixed for good, never reused
    const char* tag;   // BCP 47
    const char* file;  // under i18n/
    const char* name;  // in the language itself, for the LANGUAGE row
  };
  // English first, then the order the LANGUAGE row steps through.
  static const std::vector<Language>& Supported();
  static const Language& English() { return Supported().front(); }
  static const Language* ById(int id);

  // The first of `preferred` (BCP 47, most preferred first) the game has: a tag matches itself,
  // then, shortened from the end ("pt-PT" -> "pt"), any of ours in that language, so "pt-PT"
  // reads Brazilian Portuguese; Chinese only in simplified script ("zh", "zh-CN", "zh-SG",
  // "zh-Hans-HK"; not "zh-TW" or "zh-Hant"). Null when none.
  static const Language* Match(const std::vector<std::string>& preferred);

  // The stored LANGUAGE choice, null when none (or one this build does not know).
  static const Language* StoredChoice();
  static void SetStoredChoice(const Language& language);

  // The language to speak by the rules above (`forcedTag` empty: no --language).
  static const Language& Choose(std::string_view forcedTag,
                                const std::vector<std::string>& preferred);

  // Reads `language`'s catalogue; null with `error` set when it is missing or malformed.
  static std::unique_ptr<engine::PoCatalogue> Load(const Language& language, std::string* error);
  // Installs `language`'s catalogue for every lookup (English needs none). False, with the game
  // left in English, when it cannot be read.
  static bool Apply(const Language& language);
  // The language installed by the last Apply (English before any).
  static const Language& Current();
};
