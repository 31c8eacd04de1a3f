#pragma once
// Which way a language's text runs, for mirroring what a reader of it expects mirrored (text
// alignment, the order of buttons in a row).

#include <string_view>

namespace engine {

// True for the languages written right to left (Arabic, Hebrew, Persian, Urdu, ...), by the
// language subtag of a BCP 47 tag: "ar", "ar-EG", "he".
bool IsRightToLeftLanguage(std::string_view tag);

}  // namespace engine
