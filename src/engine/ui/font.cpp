/*
 * Measures text in fractions of the em and rasterises glyphs into the atlas, with a cache for
 * advances and one for glyphs. Load opens the FreeType face and builds a HarfBuzz font on it.
 * After that, FontFor picks the font that answers for a code point, and the work continues on that
 * font, because a glyph index means something only within its own face. The list of missing
 * characters and the chain generation are shared by all fonts.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

struct Font::FreeTypeState {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  hb_font_t* shaping = nullptr;
  // Dependents go first: the shaping font refers to the face, and the stroker and face belong to
  // the library. The null checks cover a Load that stopped halfway.
  ~FreeTypeState() {
    if (shaping) hb_font_destroy(shaping);
    if (stroker) FT_Stroker_Done(stroker);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::Font(std::string path, UIAtlas& atlas)
    : ft_(std::make_unique<FreeTypeState>()), path_(std::move(path)), atlas_(atlas) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, UIAtlas& atlas) {
  // A plain new, as make_shared cannot reach the private constructor. On each early return below,
  // dropping f frees whatever was opened so far.
  std::shared_ptr<Font> f(new Font(path, atlas));
  FreeTypeState& ft = *f->ft_;
  if (FT_Error e = FT_Init_FreeType(&ft.library)) {
    Log::Error("Cannot start FreeType for the font {}: error {}", path, static_cast<int>(e));
    return nullptr;
  }
  if (FT_Error e = FT_New_Face(ft.library, path.c_str(), 0, &ft.face)) {
    Log::Error("Cannot load the UI font {}: FreeType error {}", path, static_cast<int>(e));
    return nullptr;
  }
  // Has to come before the divisions by units_per_EM, which is meaningful only for scalable faces.
  if (!FT_IS_SCALABLE(ft.face)) {
    Log::Error("Cannot use the UI font {}: it is not a scalable font", path);
    return nullptr;
  }
  FT_Stroker_New(ft.library, &ft.stroker);
  const float em = static_cast<float>(ft.face->units_per_EM);
  f->ascender_ = static_cast<float>(ft.face->ascender) / em;
  f->descender_ = static_cast<float>(ft.face->descender) / em;
  f->lineHeight_ = static_cast<float>(ft.face->height) / em;
  f->unitsPerEm_ = em;
  // Design units, no hinting: shaped advances are fractions of the em like the layout's.
  hb_face_t* hbFace = hb_ft_face_create_referenced(ft.face);
  ft.shaping = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  hb_font_set_scale(ft.shaping, static_cast<int>(ft.face->units_per_EM),
                    static_cast<int>(ft.face->units_per_EM));
  f->advances_.reserve(128);
  f->glyphs_.reserve(512);
  Log::Info("UI font {} ({})", path, f->familyName());
  return f;
}

std::string Font::familyName() const {
  return ft_->face && ft_->face->family_name ? ft_->face->family_name : "";
}

uint32_t Font::GlyphIndex(uint32_t cp) const { return FT_Get_Char_Index(ft_->face, cp); }

hb_font_t* Font::shapingFont() const { return ft_->shaping; }

namespace {
std::vector<uint32_t>& Missing() {
  static std::vector<uint32_t> missing;
  return missing;
}
uint32_t& Generation() {
  static uint32_t generation = 0;
  return generation;
}
}  // namespace

Font* Font::FontFor(uint32_t cp) {
  // Characters below 0x80 stay with this font even when it lacks them, so they neither search the
  // chain nor get noted as missing.
  if (cp < 0x80 || HasGlyph(cp)) return this;
  for (Font* f = fallback.get(); f; f = f->fallback.get())
    if (f->HasGlyph(cp)) return f;
  // Kept short: a page of text in a script no font has notes each character once.
  auto& missing = Missing();
  if (missing.size() < 256 && std::find(missing.begin(), missing.end(), cp) == missing.end())
    missing.push_back(cp);
  return this;
}

// Swapping hands over the list and leaves an empty one, so a character still lacking is noted
// again at its next lookup.
void Font::TakeMissingCharacters(std::vector<uint32_t>& out) {
  out.clear();
  out.swap(Missing());
}

uint32_t Font::chainGeneration() { return Generation(); }

// Assigning fallback does not count by itself; code that changes a chain has to call this for
// chainGeneration to move.
void Font::ChainChanged() { ++Generation(); }

float Font::Advance(uint32_t cp, float size) {
  // The font found has the glyph, so its own FontFor answers itself and the call goes only one
  // level deep.
  if (Font* f = FontFor(cp); f != this) return f->Advance(cp, size);
  auto it = advances_.find(cp);
  if (it == advances_.end()) {
    float adv = 0.0f;
    const FT_UInt gi = FT_Get_Char_Index(ft_->face, cp);
    if (FT_Load_Glyph(ft_->face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      adv = static_cast<float>(ft_->face->glyph->advance.x) /
            static_cast<float>(ft_->face->units_per_EM);
    it = advances_.emplace(cp, adv).first;
  }
  return it->second * size;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) {
  if (FontFor(left) != this || FontFor(right) != this) return 0.0f;
  // The pair shaped together, less the two advances alone: what the font's kerning adds.
  hb_buffer_t* buf = hb_buffer_create();
  const uint32_t pair[2] = {left, right};
  hb_buffer_add_utf32(buf, pair, 2, 0, 2);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(ft_->shaping, buf, nullptr, 0);
  unsigned int n = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  float total = 0.0f;
  for (unsigned int i = 0; i < n; ++i) total += static_cast<float>(pos[i].x_advance);
  hb_buffer_destroy(buf);
  // With 1000 units per em and size 20, advances of 600 and 700 are 12 and 14; a pair shaped to
  // 1250 is 25, so the kerning is 25 - 12 - 14 = -1.
  return total / unitsPerEm_ * size - Advance(left, size) - Advance(right, size);
}

const Font::Glyph* Font::GetGlyph(uint32_t cp, int pixelSize, float outlinePixels) {
  Font* f = FontFor(cp);
  return f->GetGlyphByIndex(f->GlyphIndex(cp), pixelSize, outlinePixels);
}

const Font::Glyph* Font::GetGlyphByIndex(uint32_t gi, int pixelSize, float outlinePixels) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  const int outlineQuarter =
      std::clamp(static_cast<int>(std::lround(outlinePixels * 4.0f)), 0, 4095);
  // The clamps above keep the fields apart: the outline, at most 4095, fills the low 12 bits, the
  // pixel size, at most 1024, starts at bit 12, and the glyph index has the upper half. Outlines
  // are told apart by quarter pixels, so one under 0.125 px rounds to none.
  const uint64_t key = (static_cast<uint64_t>(gi) << 32) |
                       (static_cast<uint64_t>(pixelSize) << 12) |
                       static_cast<uint64_t>(outlineQuarter);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  Glyph g;
  FT_Face face = ft_->face;
  // The size is state of the shared face, so it is set again only when it differs from the last
  // one used.
  if (currentPixelSize_ != pixelSize) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    currentPixelSize_ = pixelSize;
  }
  // Light hinting only snaps vertically, so glyph widths stay true to the linear advances the
  // layout uses.
  if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0) {
    const std::string what = fmt::format("glyph {} at {} px of {}", gi, pixelSize, path_);
    if (outlineQuarter == 0) {
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        if (g.width > 0 && g.height > 0)
          g.region = atlas_.AddCoverage(g.width, g.height, bm.buffer, bm.pitch, what);
      }
    } else {
      FT_Glyph glyph = nullptr;
      if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
        // FreeType takes the radius in 1/64 pixel: an outline of 2.5 px is 10 quarters, and 10 *
        // 16 = 160 = 2.5 * 64.
        FT_Stroker_Set(ft_->stroker, static_cast<FT_Fixed>(outlineQuarter * 16),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The final 1 makes each call destroy the glyph it replaces. On failure the old one stays
        // in place, so the single FT_Done_Glyph below fits every outcome.
        if (FT_Glyph_Stroke(&glyph, ft_->stroker, 1) == 0 &&
            FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
          auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
          g.left = bg->left;
          g.top = bg->top;
          g.width = static_cast<int>(bg->bitmap.width);
          g.height = static_cast<int>(bg->bitmap.rows);
          if (g.width > 0 && g.height > 0)
            g.region = atlas_.AddCoverage(g.width, g.height, bg->bitmap.buffer, bg->bitmap.pitch,
                                          what + " (outline)");
        }
        FT_Done_Glyph(glyph);
      }
    }
  }
  // Blank and failed glyphs are stored too, so they are not attempted again at each draw. The map
  // keeps its elements in place as it grows, so the pointer holds until ClearGlyphs or the font's
  // end.
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
