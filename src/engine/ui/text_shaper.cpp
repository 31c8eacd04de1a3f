/*
 * Splits a text at its newlines, gives each code point of a paragraph a bidi level, a script and a
 * font, and shapes every stretch where all three agree. ShapeText drives this: ShapeParagraph
 * fills the scratch arrays and cuts the runs, ShapeRun appends their glyphs and records advances
 * per cluster, and ShapeText ends by turning those into running sums. OrderLine later reads the
 * result for one line. The HarfBuzz buffer, the language cache and the scratch arrays are static,
 * so two calls of ShapeText must not overlap.
 */
#include "engine/ui/text_shaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <string>

#include "engine/ui/font.h"

namespace engine {

namespace {

bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// One buffer for every shaping: made once, reset between runs.
hb_buffer_t* SharedBuffer() {
  static hb_buffer_t* buffer = hb_buffer_create();
  return buffer;
}

// Remembers the last tag, so repeated calls with one language skip HarfBuzz's lookup.
hb_language_t LanguageOf(std::string_view tag) {
  static std::string lastTag;
  static hb_language_t last = HB_LANGUAGE_INVALID;
  if (last == HB_LANGUAGE_INVALID || tag != lastTag) {
    lastTag.assign(tag);
    last = hb_language_from_string(lastTag.c_str(), static_cast<int>(lastTag.size()));
  }
  return last;
}

// Working arrays for one paragraph, indexed from its start and not from the text's. They are kept
// between calls for their memory; ShapeParagraph resizes and refills them.
struct Scratch {
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  std::vector<Font*> fonts;
  std::vector<hb_script_t> scripts;
};

void ShapeRun(const std::vector<uint32_t>& cps, const ShapedParagraph& para, ShapedRun& run,
              Font* font, hb_script_t script, hb_language_t language, ShapedText& out) {
  hb_buffer_t* buf = SharedBuffer();
  hb_buffer_clear_contents(buf);
  // The whole paragraph is the context, so letters join across a change of font or direction.
  hb_buffer_add_utf32(buf, cps.data() + para.first, static_cast<int>(para.last - para.first),
                      run.first - para.first, static_cast<int>(run.last - run.first));
  // Odd levels run right to left. HarfBuzz returns either direction's glyphs from left to right,
  // so OrderLine only has to move whole pieces.
  hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, script);
  hb_buffer_set_language(buf, language);
  hb_shape(font->shapingFont(), buf, nullptr, 0);
  unsigned int n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  const float perUnit = 1.0f / font->unitsPerEm();
  run.glyphFirst = static_cast<uint32_t>(out.glyphs.size());
  for (unsigned int i = 0; i < n; ++i) {
    ShapedGlyph g;
    g.font = font;
    g.glyph = info[i].codepoint;
    // HarfBuzz counts clusters from the pointer it was given, the paragraph's start; adding
    // para.first makes them indices into the whole text.
    g.cluster = info[i].cluster + para.first;
    g.advance = static_cast<float>(pos[i].x_advance) * perUnit;
    g.offset = {static_cast<float>(pos[i].x_offset) * perUnit,
                static_cast<float>(pos[i].y_offset) * perUnit};
    out.glyphs.push_back(g);
    // Stored one entry past the cluster, so that after summing, entry i covers the code points
    // before i. Clusters at 0 and 2 with advances 0.5 and 0.6 in a text of three give 0, 0.5, 0.5,
    // 1.1, and Width(0, 2) is 0.5.
    out.advanceSum[g.cluster + 1] += g.advance;  // summed up once every run is shaped
    out.clusterStart[g.cluster] = 1;
  }
  run.glyphLast = static_cast<uint32_t>(out.glyphs.size());
}

void ShapeParagraph(const std::vector<uint32_t>& cps, ShapedParagraph& para, Font& primary,
                    hb_language_t language, Scratch& s, ShapedText& out) {
  const uint32_t len = para.last - para.first;
  para.runFirst = para.runLast = static_cast<uint32_t>(out.runs.size());
  if (len == 0) return;
  const FriBidiChar* text = cps.data() + para.first;
  s.types.resize(len);
  s.brackets.resize(len);
  s.levels.resize(len);
  fribidi_get_bidi_types(text, static_cast<FriBidiStrIndex>(len), s.types.data());
  fribidi_get_bracket_types(text, static_cast<FriBidiStrIndex>(len), s.types.data(),
                            s.brackets.data());
  // Direction from the first strong letter; none (digits, symbols): left to right.
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(s.types.data(), s.brackets.data(),
                                          static_cast<FriBidiStrIndex>(len), &base,
                                          s.levels.data()) == 0)
    std::fill(s.levels.begin(), s.levels.end(), FriBidiLevel{0});
  para.rightToLeft = FRIBIDI_IS_RTL(base);

  // Script and font per code point; spaces, digits, punctuation and marks go with their
  // neighbours (the letters before them, or after them at the start).
  hb_unicode_funcs_t* ucd = hb_unicode_funcs_get_default();
  s.scripts.resize(len);
  s.fonts.resize(len);
  for (uint32_t i = 0; i < len; ++i) s.scripts[i] = hb_unicode_script(ucd, cps[para.first + i]);
  hb_script_t carried = HB_SCRIPT_COMMON;
  // Looks ahead to the first real script so that leading neutrals can take it: in "1. abc" the
  // digit, the dot and the space become Latin. A paragraph of neutrals alone stays neutral.
  for (uint32_t i = 0; i < len && IsNeutralScript(carried); ++i) carried = s.scripts[i];
  for (uint32_t i = 0; i < len; ++i) {
    if (IsNeutralScript(s.scripts[i]))
      s.scripts[i] = carried;
    else
      carried = s.scripts[i];
  }
  for (uint32_t i = 0; i < len; ++i) {
    const uint32_t c = cps[para.first + i];
    // Asks for the script again because s.scripts no longer tells neutrals apart; null marks the
    // ones whose font the next loop picks.
    s.fonts[i] = IsNeutralScript(hb_unicode_script(ucd, c)) ? nullptr : primary.FontFor(c);
  }
  for (uint32_t i = 0; i < len; ++i) {
    if (s.fonts[i]) continue;
    const uint32_t c = cps[para.first + i];
    // The font before i is already settled, so a row of neutrals passes it along while it has the
    // glyphs. Failing that, the next letter's font is tried, then the fallback chain.
    if (i > 0 && s.fonts[i - 1]->HasGlyph(c)) {
      s.fonts[i] = s.fonts[i - 1];
      continue;
    }
    uint32_t next = i + 1;
    while (next < len && !s.fonts[next]) ++next;
    s.fonts[i] = next < len && s.fonts[next]->HasGlyph(c) ? s.fonts[next] : primary.FontFor(c);
  }

  uint32_t start = 0;
  // Going on to i == len closes the last run. Levels 0 0 1 1 in one font and script give the runs
  // [0, 2) and [2, 4).
  for (uint32_t i = 1; i <= len; ++i) {
    if (i < len && s.levels[i] == s.levels[start] && s.fonts[i] == s.fonts[start] &&
        s.scripts[i] == s.scripts[start])
      continue;
    ShapedRun run;
    run.first = para.first + start;
    run.last = para.first + i;
    run.level = static_cast<uint8_t>(s.levels[start]);
    ShapeRun(cps, para, run, s.fonts[start], s.scripts[start], language, out);
    out.runs.push_back(run);
    start = i;
  }
  para.runLast = static_cast<uint32_t>(out.runs.size());
}

}  // namespace

void ShapeText(const std::vector<uint32_t>& cps, Font& primary, std::string_view language,
               ShapedText& out) {
  static Scratch scratch;
  out.glyphs.clear();
  out.runs.clear();
  out.paragraphs.clear();
  const uint32_t n = static_cast<uint32_t>(cps.size());
  out.advanceSum.assign(n + 1, 0.0f);
  out.clusterStart.assign(n, 0);
  const hb_language_t lang = LanguageOf(language);
  uint32_t paraStart = 0;
  // The end counts as a newline, so an empty text gives one empty paragraph, and "a\n" gives [0,
  // 1) and [2, 2).
  for (uint32_t i = 0; i <= n; ++i) {
    if (i < n && cps[i] != '\n') continue;
    ShapedParagraph para;
    para.first = paraStart;
    para.last = i;
    ShapeParagraph(cps, para, primary, lang, scratch, out);
    out.paragraphs.push_back(para);
    paraStart = i + 1;
  }
  for (uint32_t i = 0; i < n; ++i) out.advanceSum[i + 1] += out.advanceSum[i];
}

void OrderLine(const ShapedText& text, const ShapedParagraph& para, uint32_t first, uint32_t last,
               std::vector<LinePiece>& out) {
  out.clear();
  uint8_t highest = 0, lowestOdd = 255;
  for (uint32_t r = para.runFirst; r < para.runLast; ++r) {
    const ShapedRun& run = text.runs[r];
    const uint32_t a = std::max(run.first, first), b = std::min(run.last, last);
    if (a >= b) continue;
    out.push_back({r, a, b});
    highest = std::max(highest, run.level);
    if (run.level & 1) lowestOdd = std::min(lowestOdd, run.level);
  }
  // From the highest level down to the lowest odd one, every stretch of pieces at that level or
  // higher turns around.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < out.size();) {
      if (text.runs[out[i].run].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < out.size() && text.runs[out[j].run].level >= level) ++j;
      std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i),
                   out.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

}  // namespace engine
