#pragma once
// A font file opened with FreeType, with two jobs:
//   - measuring, in canvas units for a font size (the em height) in canvas units, from the
//     font's unhinted design metrics, so layout is the same headless and on screen;
//   - rasterising glyphs into the UI atlas at a pixel size (font size × canvas scale), with an
//     optional outline stroked around them; each (character, pixel size, outline) once.
// Characters the font lacks (symbols used as icons: ⚙ ★ ♪ ↻ ✕) come from its fallback font,
// when one is set, at the same size and baseline. Works without GL. Made through
// UIResources::LoadFont / DefaultFont.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/ui_atlas.h"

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
  float Kerning(uint32_t left, uint32_t right, float size);
  bool HasGlyph(uint32_t codepoint) const;

  // Where missing characters come from (may be null).
  std::shared_ptr<Font> fallback;

  // The glyph rasterised at `pixelSize` with an outline of `outlinePixels` (0: none).
  const Glyph* GetGlyph(uint32_t codepoint, int pixelSize, float outlinePixels = 0.0f);
  size_t cachedGlyphCount() const { return glyphs_.size(); }
  // Forgets every rasterised glyph (the atlas was emptied); they come back as they are drawn.
  void ClearGlyphs() { glyphs_.clear(); }

 private:
  Font(std::string path, UIAtlas& atlas);
  // This font, or the fallback when only the fallback has the character.
  Font* FontFor(uint32_t codepoint);
  struct FreeTypeState;
  std::unique_ptr<FreeTypeState> ft_;
  std::string path_;
  UIAtlas& atlas_;
  float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;  // fractions of the em
  std::unordered_map<uint32_t, float> advances_;  // per codepoint, fractions of the em
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int currentPixelSize_ = 0;
};

}  // namespace engine
