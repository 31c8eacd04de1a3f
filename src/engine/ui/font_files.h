#pragma once
// Where the UI's fonts are found. <assets>/Fonts/fallback.txt names them, one file name a line, in
// the order a character is looked for (Comfortaa first, then the fonts of other scripts). The
// script fonts are cut at build time to the characters the game's texts use, so they live in a
// folder of generated fonts (the build's, or the browser's downloads) unless shipped beside the
// other assets.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The file names of fallback.txt under `assetsFolder`, in order; blank lines skipped. Empty (one
// error line naming the file) when it cannot be read.
std::vector<std::string> FallbackFontNames(const std::string& assetsFolder);

// The folders a font name is looked for in, in order: <assets>/Fonts, then the generated fonts'
// folder (the build's; the browser's downloaded fonts).
std::vector<std::string> FontFolders(const std::string& assetsFolder);

// The path of the font file `name` in the first of FontFolders that has it; empty when none does.
std::string FindFontFile(const std::string& assetsFolder, const std::string& name);

// Adds a folder looked in after <assets>/Fonts (the browser's downloaded fonts).
void AddFontFolder(std::string folder);

// The font of fallback.txt made for the script of `codepoint` (Arabic, Devanagari, Chinese,
// Japanese, Korean); empty for the characters Comfortaa or the symbols' font cover, or none has.
std::string ScriptFontFor(uint32_t codepoint);

}  // namespace engine
