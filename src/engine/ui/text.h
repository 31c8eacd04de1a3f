#pragma once
// A text label: UTF-8 text in a font (the UI default unless set), fontSize in canvas units (the
// em height), a colour, an alignment in its rect (left/centre/right × top/middle/bottom), an
// optional outline and drop shadow for legibility over the 3D scene, line wrapping at the rect's
// width and shrinking to fit its rect, so nothing is ever cut off: when the text does not fit at
// fontSize (too wide after wrapping, or too tall), it is laid out at the largest size down to
// minFontSize that fits.
//
// Text is shaped (text_shaper.h): every script draws with its joined forms and conjuncts, and a
// right-to-left paragraph runs right to left with its left and right alignments swapped (a
// label set to start at the left starts at the right in Arabic); digits and Latin words inside
// it keep their own direction.
//
// Layout uses the font's design metrics and is cached until the text, the rect or a setting
// changes; it works headless (measurement for layout). Drawing quads from the cached layout
// allocates nothing once the atlas holds the glyphs. SetEnabled(false) hides the drawing only
// (a blinking message), the object stays active.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_shaper.h"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public ComponentOf<Text, Graphic> {
 public:
  ENGINE_COMPONENT_NAME(Text)

  Text() { raycastTarget = false; }  // labels never swallow taps meant for what lies beneath

  std::string text;
  std::shared_ptr<Font> font;  // null: the UI default font
  float fontSize = 48.0f;      // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;           // break lines at the rect's width
  bool autoShrink = true;     // shrink down to minFontSize to fit the rect
  float minFontSize = 12.0f;  // canvas units
  float lineSpacing = 1.0f;   // multiple of the font's line height
  float outlineWidth = 0.0f;  // canvas units; 0: no outline
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
  glm::vec2 shadowOffset{0.0f, 0.0f};  // canvas units (x right, y up); zero: no shadow
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.35f};

  // One factor for every text's size (the player's text size setting: 1, 1.5, 2), applied where
  // a text's size is resolved for layout; shrinking to fit still keeps it inside its rect.
  static void SetTextScale(float scale) { textScale_ = scale > 0.0f ? scale : 1.0f; }
  static float textScale() { return textScale_; }

  void SetText(std::string_view s) {
    if (text != s) text.assign(s.data(), s.size());
  }

  // ---- measurement (canvas units, laid out in the current rect)
  float renderedFontSize();  // after shrinking
  int lineCount();
  UIRect textBounds();  // the laid-out lines' boxes, element space
  // Width of the widest line and height of all lines at fontSize, without wrapping or shrinking.
  float preferredWidth();
  float preferredHeight();

  void Populate(UIDrawContext& ctx) override;

  // The glyphs as laid out, left to right along each line: what Populate draws.
  struct Placed {
    Font* font = nullptr;
    uint32_t glyph = 0;    // index in `font`
    uint32_t cluster = 0;  // the code point (index into the decoded text) it stands for
    glm::vec2 pen{0.0f};   // baseline origin, element space
  };
  const std::vector<Placed>& placedGlyphs();

  // Lays out for `rect` at `scaleFactor` screen pixels per canvas unit (cached).
  void EnsureLayout(const UIRect& rect, float scaleFactor);

 private:
  struct Line {
    uint32_t first = 0, last = 0;  // codepoint range [first, last)
    uint32_t paragraph = 0;
    float width = 0.0f;
  };
  Font* ResolveFont();
  void DecodeUtf8() { DecodeUtf8(codepoints_); }
  void DecodeUtf8(std::vector<uint32_t>& out) const;
  // Breaks into lines at `size`; false if it does not fit `rect`.
  bool BreakLines(float size, float maxWidth, bool doWrap, float& widest);
  float BlockHeight(float size);
  void Place(const UIRect& rect, float size);
  void LayoutNow(const UIRect& rect, float scaleFactor);

  // Cache key.
  std::string laidText_;
  Font* laidFont_ = nullptr;
  UIRect laidRect_{};
  float laidScale_ = 0.0f;
  float laidSize_ = 0.0f, laidMin_ = 0.0f, laidSpacing_ = 0.0f, laidTextScale_ = 0.0f;
  static inline float textScale_ = 1.0f;
  TextAnchor laidAlign_ = TextAnchor::MiddleCenter;
  bool laidWrap_ = false, laidShrink_ = false, laidValid_ = false;
  std::string laidLanguage_;
  uint32_t laidChain_ = 0;
  // Results.
  std::vector<uint32_t> codepoints_;
  std::vector<uint32_t> measureScratch_;  // preferredWidth's own, so it leaves the layout alone
  ShapedText shaped_;
  ShapedText measureShaped_;
  std::vector<LinePiece> pieces_;
  std::vector<Line> lines_;
  std::vector<Placed> placed_;
  float renderedSize_ = 0.0f;
  UIRect bounds_{};
};

}  // namespace engine
