/*
 * Picks the game's language from a fixed table and installs its catalogue for the translation
 * lookups. Choose turns a tag or the stored id into a table entry, Load reads and parses that
 * entry's file, and Apply installs the result and remembers the entry for Current. Choose installs
 * nothing itself, so its result has to be passed to Apply. The table is a function static, so
 * pointers into it stay valid while the game runs.
 */
#include "player/language_utils.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/storage/prefs.h"
#include "engine/ui/po_catalogue.h"

using engine::Prefs;

namespace {

// Owns the catalogue that the lookups read through a raw pointer, so it must live until they are
// pointed elsewhere. Null while English is installed.
std::unique_ptr<engine::PoCatalogue> g_installed;
const LanguageUtils::Language* g_current = nullptr;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The subtags of a tag, lower case, '_' read as '-'.
std::vector<std::string> Subtags(std::string_view tag) {
  std::vector<std::string> parts;
  size_t start = 0;
  // With <=, an empty tag still yields one empty subtag, so the result always has a first element;
  // "pt_BR" gives "pt", "br".
  while (start <= tag.size()) {
    size_t end = tag.find_first_of("-_", start);
    if (end == std::string_view::npos) end = tag.size();
    parts.push_back(Lower(tag.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

// Chinese in traditional script, which zh-Hans does not serve.
bool TraditionalChinese(const std::vector<std::string>& parts) {
  // The first script or region found decides, so "zh-Hans-HK" stops at "hans" and is not taken as
  // traditional.
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] == "hans") return false;
    if (parts[i] == "hant" || parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return true;
  }
  return false;
}

std::string Join(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "-" : "") + parts[i];
  return out;
}

}  // namespace

const std::vector<LanguageUtils::Language>& LanguageUtils::Supported() {
  static const std::vector<Language> kLanguages = {
      {1, "en", "en.po", "English"},
      {2, "es", "es.po", "Español"},
      {3, "pt-BR", "pt_BR.po", "Português (Brasil)"},
      {4, "fr", "fr.po", "Français"},
      {5, "de", "de.po", "Deutsch"},
      {6, "it", "it.po", "Italiano"},
      {7, "ru", "ru.po", "Русский"},
      {8, "tr", "tr.po", "Türkçe"},
      {9, "id", "id.po", "Bahasa Indonesia"},
      {10, "ar", "ar.po", "العربية"},
      {11, "hi", "hi.po", "हिन्दी"},
      {12, "ja", "ja.po", "日本語"},
      {13, "ko", "ko.po", "한국어"},
      {14, "zh-Hans", "zh_Hans.po", "简体中文"},
      {15, "vi", "vi.po", "Tiếng Việt"},
  };
  return kLanguages;
}

const LanguageUtils::Language* LanguageUtils::ById(int id) {
  for (const Language& l : Supported())
    if (l.id == id) return &l;
  return nullptr;
}

const LanguageUtils::Language* LanguageUtils::Match(const std::vector<std::string>& preferred) {
  for (const std::string& tag : preferred) {
    const std::vector<std::string> parts = Subtags(tag);
    if (parts.empty() || parts[0].empty()) continue;
    if (parts[0] == "zh") {
      // Moves on to the next preference instead of giving up: "zh-TW", then "ja", ends at
      // Japanese.
      if (TraditionalChinese(parts)) continue;
      // 14 is the id of the zh-Hans row above; the two must stay in step.
      return ById(14);
    }
    // Longest prefix first: "fr-CA" tries "fr-ca", then "fr", which matches.
    for (size_t count = parts.size(); count >= 1; --count) {
      const std::string prefix = Join(parts, count);
      for (const Language& l : Supported())
        if (Lower(l.tag) == prefix) return &l;
    }
    // Reached when no prefix equals a whole tag of ours: "pt-PT" fails as "pt-pt" and "pt", then
    // meets "pt-BR" on the language alone.
    for (const Language& l : Supported())
      if (Subtags(l.tag)[0] == parts[0]) return &l;
  }
  return nullptr;
}

const LanguageUtils::Language* LanguageUtils::StoredChoice() {
  // The table's ids start at 1, so the default 0 finds no entry and gives null.
  return ById(Prefs::GetInt(LanguageKey, 0));
}

void LanguageUtils::SetStoredChoice(const Language& language) {
  Prefs::SetInt(LanguageKey, language.id);
}

const LanguageUtils::Language& LanguageUtils::Choose(std::string_view forcedTag,
                                                     const std::vector<std::string>& preferred) {
  // A forced tag that matches nothing is no error; the choice falls through to the stored one.
  if (!forcedTag.empty()) {
    if (const Language* l = Match({std::string(forcedTag)})) return *l;
  }
  if (const Language* l = StoredChoice()) return *l;
  if (const Language* l = Match(preferred)) return *l;
  return English();
}

std::unique_ptr<engine::PoCatalogue> LanguageUtils::Load(const Language& language,
                                                         std::string* error) {
  const std::string name = std::string("i18n/") + language.file;
  std::optional<std::string> text = engine::Resources::LoadText(name);
  if (!text) {
    if (error) *error = name + ": cannot be read";
    return nullptr;
  }
  std::string why;
  std::optional<engine::PoCatalogue> cat = engine::PoCatalogue::Parse(*text, language.tag, &why);
  if (!cat) {
    if (error) *error = name + ": " + why;
    return nullptr;
  }
  return std::make_unique<engine::PoCatalogue>(std::move(*cat));
}

bool LanguageUtils::Apply(const Language& language) {
  std::unique_ptr<engine::PoCatalogue> cat;
  if (language.id != English().id) {
    std::string error;
    cat = Load(language, &error);
    if (!cat) {
      engine::Log::Error("Language {} not available, English instead: {}", language.tag, error);
      // The lookups let go of the old catalogue before the next line frees it.
      engine::SetTranslationCatalogue(nullptr);
      g_installed.reset();
      g_current = &English();
      return false;
    }
  }
  // The old catalogue goes only once the lookups read the new one.
  engine::SetTranslationCatalogue(cat.get());
  g_installed = std::move(cat);
  // Keeps the address, not a copy, so `language` should be an entry of Supported() or live as
  // long.
  g_current = &language;
  engine::Log::Info("Language: {}", language.tag);
  return true;
}

const LanguageUtils::Language& LanguageUtils::Current() {
  return g_current ? *g_current : English();
}
