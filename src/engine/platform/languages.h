#pragma once
// The player's preferred languages, for choosing the game's text. Desktop: SDL's reading of the
// system's locale settings (on Linux LANG, then the list in LANGUAGE). Browser: the browser's
// navigator.languages.
//
// Depends on SDL2 (desktop) or the page (browser) only; backends desktop/languages.cpp and
// web/languages.cpp, the tidying shared (languages.cpp). Main thread only. Must not choose a
// language: it only says what the player prefers, never empty.

#include <string>
#include <vector>

namespace engine {

// Most preferred first, as BCP 47 tags ("fr-CA", "de", "pt-BR"), each once; {"en"} when the
// system names none.
std::vector<std::string> PreferredLanguages();
// `tags` as PreferredLanguages gives them: '_' read as '-', the language subtag (2-3 letters) in
// lower case, a region (2 letters) in upper case; what names no language ("", "C", "POSIX",
// "en-") left out; each tag once, in its first place; {"en"} when none is left.
std::vector<std::string> TidyLanguageTags(const std::vector<std::string>& tags);

}  // namespace engine
