#pragma once
// The translations' part of `tripile --check-assets`: the template i18n/messages.pot is the
// list of messages; every language of LanguageUtils::Supported() must have its i18n file, read
// without fault, with every message translated (every plural form), every named placeholder of
// the English text present in the translation and none it does not have, and every character
// drawable by one of the UI's fonts: those Fonts/fallback.txt lists (one file name a line), or
// every .ttf/.otf in Fonts/ when there is no such list. The LANGUAGE row's names are held to
// the same fonts.
//
// Depends on the .po reader, LanguageUtils and FreeType. One fault a line, starting with the
// file it concerns, relative to the asset folder.

#include <filesystem>
#include <string>
#include <vector>

class TranslationCheck {
 public:
  static std::vector<std::string> Run(const std::filesystem::path& root);
};
