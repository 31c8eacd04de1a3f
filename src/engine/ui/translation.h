#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Every text a player reads goes through Tr(), keyed by its English source text (gettext style),
// so the extractor finds it and a catalogue can replace it. Until a catalogue for the current
// language is installed, the English source comes back unchanged.
//
// Placeholders are named, "{level}", so a translation may reorder them; fill them with Format().

// A translated text. The returned reference stays valid until the catalogue changes.
const std::string& Tr(std::string_view msgid);

// A translated text that counts something: `singular` is the English form for n == 1.
const std::string& TrN(std::string_view singular, std::string_view plural, long long n);

// A text read in context, for one English word that needs two translations ("Back" the button and
// "back" the side): the context is part of the key, never shown.
const std::string& TrC(std::string_view context, std::string_view msgid);

using FormatArg = std::pair<std::string_view, std::string>;

// Replaces each "{name}" in `text` with its value; unknown names stay as they stand, so a missing
// argument shows in the text rather than vanishing.
std::string Format(std::string_view text, std::initializer_list<FormatArg> args);

// Marks an English source text for the extractor where it is handed on untranslated, to be looked
// up later (a label that follows the language). Changes nothing.
constexpr const char* N_(const char* msgid) { return msgid; }

// What the lookups read. Keys are the message ids as above, "context\x04msgid" for TrC; a plural
// entry is found by its singular and picks its form by the language's plural rule. A message
// with no translation (absent or empty) is not found, so its English source shows.
class TranslationCatalogue {
 public:
  virtual ~TranslationCatalogue() = default;
  virtual const std::string* Find(std::string_view key) const = 0;
  virtual const std::string* FindPlural(std::string_view singular, long long n) const = 0;
  virtual const std::string& Language() const = 0;
};

// Installs the catalogue the lookups read (null: English). The caller keeps it alive while it is
// installed.
void SetTranslationCatalogue(const TranslationCatalogue* catalogue);

// Counts the catalogue changes, so a label can tell that its text needs looking up again.
unsigned TranslationGeneration();

// The language of the installed catalogue as a BCP 47 tag, "en" when none is installed.
const std::string& CurrentLanguage();

}  // namespace engine
