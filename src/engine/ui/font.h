#pragma once
// A font file opened with FreeType, with two jobs:
//   - measuring, in canvas units for a font size (the em height) in canvas units, from the
//     font's unhinted design metrics, so layout is the same headless and on screen;
//   - rasterising glyphs into the UI atlas at a pixel size (font size × canvas scale), with an
//     optional outline stroked around them; each (glyph, pixel size, outline) once;
//   - shaping: a HarfBuzz font on the same face, at the design units (text_shaper.h).
// Characters the font lacks (other scripts, symbols used as icons: ⚙ ★ ♪ ↻ ✕) come from the
// first font along its fallback chain that has them, at the same size and baseline. Works
// without GL. Made through UIResources::LoadFont / DefaultFont.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_atlas.h"

struct hb_font_t;

namespace engine {

class Font {
 public:
  struct Glyph {
    AtlasRegion region;  // invalid for blank glyphs (space)
    int left = 0;        // pixels from the pen to the bitmap's left edge
    int top = 0;         // pixels from the baseline up to the bitmap's top edge
    int width = 0, height = 0;
  };

  // Null, with one error line naming the file, when FreeType cannot open it.
  static std::shared_ptr<Font> Load(const std::string& path, UIAtlas& atlas);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  std::string familyName() const;

  // Metrics for a font size in canvas units. The descender is negative (below the baseline).
  float Ascender(float size) const { return ascender_ * size; }
  float Descender(float size) const { return descender_ * size; }
  float LineHeight(float size) const { return lineHeight_ * size; }
  float Advance(uint32_t codepoint, float size);
  // The pair's adjustment as shaping applies it (the font's kerning feature).
  float Kerning(uint32_t left, uint32_t right, float size);
  bool HasGlyph(uint32_t codepoint) const { return GlyphIndex(codepoint) != 0; }
  uint32_t GlyphIndex(uint32_t codepoint) const;  // 0 (.notdef) when the font lacks it

  // Where missing characters come from (may be null); its own fallback is tried next.
  std::shared_ptr<Font> fallback;
  // This font, or the first along the fallback chain that has the character (this one when
  // none has it, so it draws as this font's .notdef box, and the character is noted for
  // TakeMissingCharacters).
  Font* FontFor(uint32_t codepoint);
  // The characters no font along a chain had since the last call (each once), so a font for
  // them can be fetched where fonts are fetched.
  static void TakeMissingCharacters(std::vector<uint32_t>& out);
  // Counts the changes to any fallback chain: laid-out text is laid out again after one.
  static uint32_t chainGeneration();
  static void ChainChanged();

  // The HarfBuzz font on this face, scaled to the font's units per em (unhinted).
  hb_font_t* shapingFont() const;
  float unitsPerEm() const { return unitsPerEm_; }

  // The glyph rasterised at `pixelSize` with an outline of `outlinePixels` (0: none).
  const Glyph* GetGlyph(uint32_t codepoint, int pixelSize, float outlinePixels = 0.0f);
  // The same by glyph index in this font (what shaping gives).
  const Glyph* GetGlyphByIndex(uint32_t glyphIndex, int pixelSize, float outlinePixels = 0.0f);
  size_t cachedGlyphCount() const { return glyphs_.size(); }
  // Forgets every rasterised glyph (the atlas was emptied); they come back as they are drawn.
  void ClearGlyphs() { glyphs_.clear(); }

 private:
  Font(std::string path, UIAtlas& atlas);
  struct FreeTypeState;
  std::unique_ptr<FreeTypeState> ft_;
  std::string path_;
  UIAtlas& atlas_;
  float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;  // fractions of the em
  float unitsPerEm_ = 1000.0f;
  std::unordered_map<uint32_t, float> advances_;  // per codepoint, fractions of the em
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int currentPixelSize_ = 0;
};

}  // namespace engine
