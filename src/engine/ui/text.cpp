/*
 * Turns a UTF-8 string into positioned glyphs and draws them as textured quads. EnsureLayout
 * guards the work: when an input has changed, LayoutNow decodes and shapes the text once, tries
 * sizes with BreakLines until one fits, and has Place store the glyph positions. Shaped widths are
 * relative to the font size, so trying another size needs only a multiplication and no new
 * shaping. Lines, runs and glyphs all refer to the text by index into the decoded code points, so
 * the decoded and shaped data must always be renewed together. Populate and the measuring getters
 * that depend on the rect go through the same cache.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
constexpr float kFitSlack = 0.01f;  // canvas units: rounding never pushes a fitting text out

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// Ideographs and kana are written without spaces: a line may break between any two of them,
// except before the marks that close a phrase or after those that open one.
bool IsIdeographic(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}
bool NoBreakBefore(uint32_t c) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！」』）〕】〉》ー…ゃゅょっぁぃぅぇぉャュョッァィゥェォ!),.:;?";
  return kClosing.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}
bool NoBreakAfter(uint32_t c) {
  static constexpr std::u32string_view kOpening = U"「『（〔【〈《(";
  return kOpening.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}
// One ideographic side is enough, so a line may also break between a kanji and a Latin letter.
// Gaps beside spaces are left to BreakLines, which handles spaces itself.
bool CanBreakBetween(uint32_t before, uint32_t after) {
  return (IsIdeographic(before) || IsIdeographic(after)) && !NoBreakBefore(after) &&
         !NoBreakAfter(before) && !IsSpace(before) && !IsSpace(after);
}

// Both helpers rely on TextAnchor listing three rows of three, top row first: LowerCenter is 7,
// giving column 1 and row 2.
int HorizontalIndex(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalIndex(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 top, 1 middle, 2 bottom

float CanvasScaleOf(const GameObject* go) {
  const Canvas* c = RectTransform::RootCanvasOf(go);
  return c ? c->scaleFactor() : 1.0f;
}
}  // namespace

// Null when no font is set and no UISystem exists; callers must test for it.
Font* Text::ResolveFont() {
  if (font) return font.get();
  UISystem* ui = UISystem::current();
  if (!ui) return nullptr;
  auto f = ui->resources().DefaultFont();
  return f.get();  // the resources keep the default font alive
}

void Text::DecodeUtf8(std::vector<uint32_t>& out) const {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    uint32_t c = s[i];
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    // The length test also keeps the continuation reads below inside the string when it ends in
    // the middle of a character.
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= n)) {
      ++i;  // a stray byte: skip it rather than show garbage
      continue;
    }
    if (extra > 0) {
      // Strips the length marker from the lead byte. For the bytes C3 A9, C3 leaves 3, and 3
      // shifted by six bits plus 29 hex gives E9, the letter é.
      c &= (0x3Fu >> extra);
      bool ok = true;
      for (int k = 1; k <= extra; ++k) {
        if ((s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) ok = false;
        c = (c << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
      }
      // Only the lead byte is dropped, so a valid character right after a broken sequence is still
      // decoded.
      if (!ok) {
        ++i;
        continue;
      }
    }
    // Dropping the carriage return makes a Windows line ending count as a single newline.
    if (c != '\r') out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
}

// Needs codepoints_ and shaped_ to be current, and replaces lines_ on each call. False means only
// that a word had to be split; the caller compares the widest line and the height with the rect.
bool Text::BreakLines(float size, float maxWidth, bool doWrap, float& widest) {
  Font* f = ResolveFont();
  lines_.clear();
  widest = 0.0f;
  if (!f) return true;
  const bool limit = doWrap && maxWidth > 0.0f;
  bool fits = true;
  const ShapedText& st = shaped_;
  auto measure = [&](uint32_t a, uint32_t b) { return st.Width(a, b) * size; };
  uint32_t para = 0;
  // para is captured by reference, so each line records the paragraph being broken at that moment.
  auto push = [&](uint32_t a, uint32_t b) {
    while (b > a && IsSpace(codepoints_[b - 1])) --b;  // trailing spaces take no room
    const float w = measure(a, b);
    lines_.push_back({a, b, para, w});
    widest = std::max(widest, w);
  };
  // The next place after `k` where a word may be split: the start of the next cluster, so a
  // conjunct or a letter with its marks stays whole.
  auto nextCut = [&](uint32_t k, uint32_t end) {
    ++k;
    while (k < end && !st.clusterStart[k]) ++k;
    return k;
  };
  for (; para < st.paragraphs.size(); ++para) {
    const uint32_t paraStart = st.paragraphs[para].first, i = st.paragraphs[para].last;
    // One paragraph [paraStart, i): greedy word wrap.
    uint32_t lineStart = paraStart;
    // Everything in [lineStart, pos) is known to fit on the current line; pos moves on one word at
    // a time.
    uint32_t pos = paraStart;
    const size_t linesBefore = lines_.size();
    if (!limit) {
      push(paraStart, i);
      continue;
    }
    while (pos < i) {
      // The next word and the spaces before it; ideographs are words of their own.
      uint32_t wordEnd = pos;
      while (wordEnd < i && IsSpace(codepoints_[wordEnd])) ++wordEnd;
      // Takes at least one cluster, so the scan advances even where the following characters allow
      // a break.
      if (wordEnd < i) wordEnd = nextCut(wordEnd, i);
      while (wordEnd < i && !IsSpace(codepoints_[wordEnd]) &&
             !CanBreakBetween(codepoints_[wordEnd - 1], codepoints_[wordEnd]))
        wordEnd = nextCut(wordEnd, i);
      if (measure(lineStart, wordEnd) <= maxWidth + kFitSlack) {
        pos = wordEnd;
        continue;
      }
      // With a limit of 60, "aaa" 30 wide and " bbb" 40 wide, the sum of 70 is too much: "aaa" is
      // pushed and the new line starts at the first b, past the space.
      if (pos > lineStart) {  // the word goes to a new line
        push(lineStart, pos);
        lineStart = pos;
        while (lineStart < i && IsSpace(codepoints_[lineStart])) ++lineStart;
        pos = lineStart;
        continue;
      }
      // A single word wider than the line: split it between clusters.
      fits = false;
      // The first cluster is accepted without measuring. A rect narrower than one letter thus gets
      // one cluster per line instead of an endless loop.
      uint32_t cut = nextCut(lineStart, wordEnd);
      while (cut < wordEnd && measure(lineStart, nextCut(cut, wordEnd)) <= maxWidth + kFitSlack)
        cut = nextCut(cut, wordEnd);
      push(lineStart, cut);
      // The rest of the word goes through the loop again, so following words can still join its
      // last part.
      lineStart = pos = cut;
    }
    // A blank paragraph still adds one empty line, so consecutive newlines take up height.
    if (lineStart < i || lines_.size() == linesBefore) push(lineStart, i);
  }
  return fits;
}

float Text::BlockHeight(float size) {
  Font* f = ResolveFont();
  if (lines_.empty() || !f) return 0.0f;
  // Line spacing counts only between baselines. Three lines with line height 12, spacing 1,
  // ascender 10 and descender -3 give 24 + 13 = 37.
  return static_cast<float>(lines_.size() - 1) * f->LineHeight(size) * lineSpacing +
         (f->Ascender(size) - f->Descender(size));
}

void Text::Place(const UIRect& rect, float size) {
  Font* f = ResolveFont();
  placed_.clear();
  bounds_ = {rect.center().x, rect.center().y, 0.0f, 0.0f};
  if (!f || lines_.empty()) return;
  const float blockH = BlockHeight(size);
  const int v = VerticalIndex(alignment), h = HorizontalIndex(alignment);
  // y points up, so this is the upper edge of the block. A block taller than the rect overflows
  // below when aligned to the top, above when aligned to the bottom, and equally on both sides in
  // the middle.
  const float top = v == 0   ? rect.yMax()
                    : v == 1 ? rect.center().y + blockH * 0.5f
                             : rect.yMin() + blockH;
  const float step = f->LineHeight(size) * lineSpacing;
  // The extremes start at the opposite edges so that the lines, not the rect, determine the
  // bounds.
  float minX = rect.xMax(), maxX = rect.xMin();
  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    const ShapedParagraph& para = shaped_.paragraphs[line.paragraph];
    // A right-to-left paragraph starts at the right: its left and right alignments swap.
    const int hh = para.rightToLeft ? 2 - h : h;
    const float x0 = hh == 0   ? rect.xMin()
                     : hh == 1 ? rect.center().x - line.width * 0.5f
                               : rect.xMax() - line.width;
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x0 + line.width);
    // The pen sits on the baseline: one ascender below the block's top for the first line, then
    // one step lower for each further line.
    glm::vec2 pen{x0, top - f->Ascender(size) - step * static_cast<float>(li)};
    OrderLine(shaped_, para, line.first, line.last, pieces_);
    for (const LinePiece& piece : pieces_) {
      const ShapedRun& run = shaped_.runs[piece.run];
      for (uint32_t g = run.glyphFirst; g < run.glyphLast; ++g) {
        const ShapedGlyph& sg = shaped_.glyphs[g];
        // A run can reach beyond this piece of the line, so glyphs belonging to text outside the
        // piece are passed over without moving the pen.
        if (sg.cluster < piece.first || sg.cluster >= piece.last) continue;
        if (!IsSpace(codepoints_[sg.cluster]))
          placed_.push_back({sg.font, sg.glyph, sg.cluster, pen + sg.offset * size});
        // Spaces get no Placed entry, yet their advance still counts here; otherwise the words
        // would run together.
        pen.x += sg.advance * size;
      }
    }
  }
  bounds_ = {minX, top - blockH, std::max(0.0f, maxX - minX), blockH};
}

void Text::LayoutNow(const UIRect& rect, float sf) {
  DecodeUtf8();
  if (Font* f = ResolveFont()) ShapeText(codepoints_, *f, CurrentLanguage(), shaped_);
  sf = sf > 0.0f ? sf : 1.0f;
  // Sizes are whole screen pixels, so the glyphs drawn are exactly the size laid out.
  auto quantize = [sf](float size) { return std::max(1.0f, std::round(size * sf)) / sf; };
  // A rect side of zero or less sets no limit, so the text neither wraps nor shrinks because of
  // it.
  const bool limitW = rect.width > 0.0f, limitH = rect.height > 0.0f;
  // Each trial overwrites lines_, so whatever size was tried last is what lines_ describes
  // afterwards.
  auto fits = [&](float size) {
    float widest = 0.0f;
    const bool ok = BreakLines(size, rect.width, wrap && limitW, widest);
    return ok && (!limitW || widest <= rect.width + kFitSlack) &&
           (!limitH || BlockHeight(size) <= rect.height + kFitSlack);
  };
  const float wanted = fontSize * textScale_;
  float size = quantize(wanted);
  if (autoShrink && !fits(size)) {
    // The search runs in whole screen pixels. Taking the smaller of minFontSize and the wanted
    // size keeps a label that asks for less than the minimum from growing.
    int lo = static_cast<int>(std::max(1.0f, std::round(std::min(minFontSize, wanted) * sf)));
    int hi = static_cast<int>(std::round(size * sf)) - 1;  // the largest pixel size still untried
    // If no size fits, the minimum is used all the same and the text overflows its rect.
    int best = lo;
    // Binary search, which relies on a smaller size fitting wherever a larger one does. From 12 to
    // 47 it tries 29 first; if that fits it goes on with 30 to 47, otherwise with 12 to 28.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (fits(static_cast<float>(mid) / sf)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = static_cast<float>(best) / sf;
  }
  float widest = 0.0f;
  // Breaks the lines again because the last trial may have been at a size that was rejected.
  BreakLines(size, rect.width, wrap && limitW, widest);
  renderedSize_ = size;
  Place(rect, size);
}

void Text::EnsureLayout(const UIRect& rect, float sf) {
  Font* f = ResolveFont();
  // A setting that affects layout must appear both in this test and in the assignments below, or
  // changing it would leave old glyph positions in use. Colours, outline and shadow are left out
  // on purpose, since Populate reads them at drawing time.
  if (laidValid_ && laidFont_ == f && laidRect_ == rect && laidScale_ == sf &&
      laidSize_ == fontSize && laidTextScale_ == textScale_ && laidMin_ == minFontSize &&
      laidSpacing_ == lineSpacing && laidAlign_ == alignment && laidWrap_ == wrap &&
      laidShrink_ == autoShrink && laidText_ == text && laidLanguage_ == CurrentLanguage() &&
      laidChain_ == Font::chainGeneration())
    return;
  LayoutNow(rect, sf);
  laidText_ = text;  // reuses its capacity: no allocation unless the text grew
  laidFont_ = f;
  laidRect_ = rect;
  laidScale_ = sf;
  laidSize_ = fontSize;
  laidTextScale_ = textScale_;
  laidMin_ = minFontSize;
  laidSpacing_ = lineSpacing;
  laidAlign_ = alignment;
  laidWrap_ = wrap;
  laidShrink_ = autoShrink;
  laidLanguage_ = CurrentLanguage();
  laidChain_ = Font::chainGeneration();
  laidValid_ = true;
}

float Text::renderedFontSize() {
  EnsureLayout(RectTransform::RectOf(gameObject()), CanvasScaleOf(gameObject()));
  return renderedSize_;
}

int Text::lineCount() {
  EnsureLayout(RectTransform::RectOf(gameObject()), CanvasScaleOf(gameObject()));
  return static_cast<int>(lines_.size());
}

UIRect Text::textBounds() {
  EnsureLayout(RectTransform::RectOf(gameObject()), CanvasScaleOf(gameObject()));
  return bounds_;
}

// Shapes the text anew on each call, so it is dearer than the cached getters. Trailing spaces
// count towards this width, unlike in the laid-out lines.
float Text::preferredWidth() {
  Font* f = ResolveFont();
  if (!f) return 0.0f;
  DecodeUtf8(measureScratch_);
  ShapeText(measureScratch_, *f, CurrentLanguage(), measureShaped_);
  float widest = 0.0f;
  for (const ShapedParagraph& p : measureShaped_.paragraphs)
    widest = std::max(widest, measureShaped_.Width(p.first, p.last));
  return widest * fontSize;
}

const std::vector<Text::Placed>& Text::placedGlyphs() {
  EnsureLayout(RectTransform::RectOf(gameObject()), CanvasScaleOf(gameObject()));
  return placed_;
}

float Text::preferredHeight() {
  Font* f = ResolveFont();
  if (!f) return 0.0f;
  // Counts newlines only, so an empty text still has the height of one line.
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  return static_cast<float>(lines - 1) * f->LineHeight(fontSize) * lineSpacing +
         (f->Ascender(fontSize) - f->Descender(fontSize));
}

void Text::Populate(UIDrawContext& ctx) {
  EnsureLayout(ctx.rect, ctx.scaleFactor);
  Font* f = ResolveFont();
  if (!f || placed_.empty()) return;
  const glm::vec4 fill = drawColor();
  // Outline and shadow are multiplied by the fill's alpha, so with an invisible fill there is
  // nothing left to draw.
  if (fill.a * ctx.groupAlpha <= 0.0f) return;
  const float sf = ctx.scaleFactor > 0.0f ? ctx.scaleFactor : 1.0f;
  // The laid-out size is a whole number of pixels divided by the scale; rounding recovers that
  // number despite floating-point error.
  const int px = std::max(1, static_cast<int>(std::lround(renderedSize_ * sf)));
  const float outlinePx = outlineWidth > 0.0f ? outlineWidth * sf : 0.0f;
  const bool shadow = shadowOffset.x != 0.0f || shadowOffset.y != 0.0f;

  auto emit = [&](const Font::Glyph* g, glm::vec2 pen, uint32_t colour) {
    if (!g || !g->region.valid()) return;
    const float gw = static_cast<float>(g->width), gh = static_cast<float>(g->height);
    const float gl = static_cast<float>(g->left), gt = static_cast<float>(g->top);
    if (ctx.axisAligned) {
      // Whole-pixel glyph origins keep small text crisp.
      const glm::vec2 o = glm::round(ctx.ToScreen(pen));
      // Glyph measures are pixels from the baseline origin, with top counted upwards. An origin at
      // (100,50), left 1, top 10, width 8 and height 12 cover x 101 to 109 and y 48 to 60.
      const glm::vec2 pos[4] = {{o.x + gl, o.y + gt - gh},
                                {o.x + gl, o.y + gt},
                                {o.x + gl + gw, o.y + gt},
                                {o.x + gl + gw, o.y + gt - gh}};
      ctx.mesh->AddQuad(g->region.page, pos, g->region.uvMin, g->region.uvMax, colour);
    } else {
      // A rotated or scaled element is drawn in its own space, so the pixel measures are divided
      // back into canvas units.
      const UIRect r{pen.x + gl / sf, pen.y + (gt - gh) / sf, gw / sf, gh / sf};
      ctx.AddRect(g->region.page, r, g->region.uvMin, g->region.uvMax, colour);
    }
  };
  const float alphaOf = fill.a;  // outline and shadow fade with the text
  if (shadow) {
    const uint32_t c = PackPremultiplied(glm::vec4(glm::vec3(shadowColor), shadowColor.a * alphaOf),
                                         ctx.groupAlpha);
    // The shadow uses the outlined glyph shape, so it matches the full silhouette when there is an
    // outline.
    for (const Placed& p : placed_)
      emit(p.font->GetGlyphByIndex(p.glyph, px, outlinePx), p.pen + shadowOffset, c);
  }
  if (outlinePx > 0.0f) {
    const uint32_t c = PackPremultiplied(
        glm::vec4(glm::vec3(outlineColor), outlineColor.a * alphaOf), ctx.groupAlpha);
    // Each layer is a separate pass over all glyphs, so one letter's outline cannot cover the fill
    // of its neighbour.
    for (const Placed& p : placed_) emit(p.font->GetGlyphByIndex(p.glyph, px, outlinePx), p.pen, c);
  }
  const uint32_t c = PackPremultiplied(fill, ctx.groupAlpha);
  for (const Placed& p : placed_) emit(p.font->GetGlyphByIndex(p.glyph, px, 0.0f), p.pen, c);
}

}  // namespace engine
