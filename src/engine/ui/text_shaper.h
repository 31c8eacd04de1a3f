#pragma once
// Turns a text's code points into positioned glyphs, the way a reader of its script expects:
//   - direction per paragraph and per run from the Unicode bidirectional algorithm (FriBidi), so
//     an Arabic sentence reads right to left while the digits and Latin words inside it read left
//     to right, and a paragraph without a strong letter (a clock, a score) stays left to right;
//   - a font per character along the primary font's fallback chain, spaces, digits and marks
//     keeping the font of the letters they sit among;
//   - each run of one direction, font and script shaped by HarfBuzz (Arabic joining, Devanagari
//     conjuncts and vowel signs, kerning), in the font's design units, so one shaping serves every
//     font size.
// Line breaking works on the logical code points (their advances); OrderLine then gives a line's
// pieces in the order they stand on screen, left to right.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Font;

struct ShapedGlyph {
  Font* font = nullptr;
  uint32_t glyph = 0;    // index in `font`; 0 is its .notdef box
  uint32_t cluster = 0;  // the first code point (index into the text) this glyph stands for
  float advance = 0.0f;  // fractions of the em
  glm::vec2 offset{0.0f};
};

struct ShapedRun {
  uint32_t first = 0, last = 0;            // code points [first, last)
  uint32_t glyphFirst = 0, glyphLast = 0;  // its glyphs, left to right as drawn
  uint8_t level = 0;                       // bidi embedding level: odd runs right to left
};

struct ShapedParagraph {
  uint32_t first = 0, last = 0;  // code points [first, last), without the '\n'
  uint32_t runFirst = 0, runLast = 0;
  bool rightToLeft = false;
};

struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  std::vector<ShapedRun> runs;  // logical order
  std::vector<ShapedParagraph> paragraphs;
  // Per code point: the advance of the glyphs of the cluster it starts (fractions of the em),
  // summed from the start of the text (one more entry than code points), so a range's width is
  // the difference of two entries.
  std::vector<float> advanceSum;
  // Per code point: true where a line may be cut before it (the start of a cluster).
  std::vector<uint8_t> clusterStart;

  float Width(uint32_t first, uint32_t last) const { return advanceSum[last] - advanceSum[first]; }
};

// A part of a run on one line.
struct LinePiece {
  uint32_t run = 0;
  uint32_t first = 0, last = 0;  // code points of the run on this line
};

// Shapes `codepoints` ('\n' separates paragraphs) with `primary` and its fallbacks; `language` is
// a BCP 47 tag (the UI's language) for the fonts' language-specific forms. Reuses `out`'s memory.
void ShapeText(const std::vector<uint32_t>& codepoints, Font& primary, std::string_view language,
               ShapedText& out);

// The pieces of the line [first, last) of `paragraph`, in the order they are drawn, left to right.
void OrderLine(const ShapedText& text, const ShapedParagraph& paragraph, uint32_t first,
               uint32_t last, std::vector<LinePiece>& out);

}  // namespace engine
