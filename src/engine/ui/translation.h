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

// Installs the catalogue the lookups read. Keys are the message ids as above ("context\x04msgid" for
// TrC, and "singular\x00plural" entries carry their forms); an empty catalogue means English.
class TranslationCatalogue;
void SetTranslationCatalogue(const TranslationCatalogue* catalogue);

// The language of the installed catalogue as a BCP 47 tag, "en" when none is installed.
const std::string& CurrentLanguage();

}  // namespace engine
