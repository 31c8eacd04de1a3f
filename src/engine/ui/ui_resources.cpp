#include "engine/ui/ui_resources.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/image_data.h"
#include "engine/core/log.h"
#include "engine/platform/font_download.h"
#include "engine/ui/font.h"
#include "engine/ui/font_files.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Absolute, so that resolving a resolved path again (DefaultFont hands LoadFont resolved
// candidates) changes nothing: with a relative asset folder it was joined twice.
std::string Resolve(const std::string& path) {
  if (path.empty() || fs::path(path).is_absolute()) return path;
  std::error_code ec;
  const fs::path joined = fs::path(Application::assetsPath()) / path;
  const fs::path absolute = fs::absolute(joined, ec);
  return (ec ? joined : absolute).string();
}

// How many sprite pixels a generated shape uses per canvas unit: 1.5 keeps corners crisp on
// screens a little larger than the reference, and the cap keeps big radii affordable.
constexpr float kShapePixelsPerUnit = 1.5f;
constexpr float kMaxShapeRadiusPx = 128.0f;

// A generated shape's coverage: its corner region, plus a blur margin and one pixel for the
// edge's antialiasing; a 2-pixel flat middle is what the nine slices stretch.
struct Shape {
  std::vector<uint8_t> alpha;
  int size = 0, corner = 0, margin = 0;
};

Shape RasteriseShape(float rPx, float blurPx, float thickPx) {
  Shape sh;
  sh.margin = static_cast<int>(std::ceil(blurPx)) + 1;
  sh.corner = static_cast<int>(std::ceil(rPx)) + sh.margin;
  const int size = sh.size = sh.corner * 2 + 2;
  sh.alpha.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  const float half = static_cast<float>(size) * 0.5f;
  const float inner = half - static_cast<float>(sh.margin);  // half-extent of the solid shape
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Signed distance from the pixel centre to the rounded box (negative inside).
      const float px = std::abs(static_cast<float>(x) + 0.5f - half),
                  py = std::abs(static_cast<float>(y) + 0.5f - half);
      const float qx = px - (inner - rPx), qy = py - (inner - rPx);
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      const float d = outside + std::min(std::max(qx, qy), 0.0f) - rPx;
      float a;
      if (blurPx > 0.0f) {
        const float t = std::clamp((d + blurPx) / (2.0f * blurPx), 0.0f, 1.0f);
        a = 1.0f - t * t * (3.0f - 2.0f * t);  // smoothstep falloff
      } else {
        a = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (thickPx > 0.0f) a = std::min(a, std::clamp(d + thickPx + 0.5f, 0.0f, 1.0f));
      }
      sh.alpha[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  return sh;
}

// A PNG's pixels, premultiplied; kept as coverage when every pixel is white of some coverage.
// False (one error line naming the file) when it cannot be read.
struct Picture {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  bool coverage = false;
};

bool DecodePicture(const std::string& full, Picture& out) {
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(full.c_str(), &w, &h, &n, 4);
  if (!px) {
    // Said once a run: the picks row asks for a picture again at every pick.
    static std::set<std::string> reported;
    if (reported.insert(full).second)
      Log::Error("Cannot load the UI image {}: {}", full,
                 stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    return false;
  }
  bool white = true;
  for (int i = 0; i < w * h; ++i) {  // premultiply
    stbi_uc* p = px + i * 4;
    for (int k = 0; k < 3; ++k) p[k] = static_cast<stbi_uc>((p[k] * p[3] + 127) / 255);
    white = white && p[0] == p[3] && p[1] == p[3] && p[2] == p[3];
  }
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (white) {
    out.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) out.pixels[i] = px[i * 4 + 3];
  } else {
    out.pixels.assign(px, px + count * 4);
  }
  stbi_image_free(px);
  out.w = w;
  out.h = h;
  out.coverage = white;
  return true;
}

// Halves the picture (each new pixel the mean of a 2x2 block of premultiplied pixels; an odd
// last row or column is averaged with itself) while its longer side stays at least `detailPx`
// across. Returns how many times it halved; 0 for detailPx <= 0.
int ShrinkPicture(Picture& p, int detailPx) {
  int halvings = 0;
  while (detailPx > 0 && (std::max(p.w, p.h) + 1) / 2 >= detailPx && std::min(p.w, p.h) > 1) {
    p.pixels = HalvePixels(p.pixels, p.w, p.h, p.coverage ? 1 : 4, true);
    ++halvings;
  }
  return halvings;
}

AtlasRegion AddPicture(UIAtlas& atlas, const Picture& p, const std::string& name) {
  return p.coverage ? atlas.AddCoverage(p.w, p.h, p.pixels.data(), p.w, name)
                    : atlas.AddRgba(p.w, p.h, p.pixels.data(), p.w * 4, name);
}
}  // namespace

UIResources::UIResources() = default;
UIResources::~UIResources() = default;

std::shared_ptr<Font> UIResources::LoadFont(const std::string& path) {
  const std::string full = Resolve(path);
  if (auto it = fonts_.find(full); it != fonts_.end()) return it->second;
  auto font = Font::Load(full, atlas_);
  if (font) fonts_[full] = font;
  return font;
}

std::shared_ptr<Font> UIResources::DefaultFont() {
  if (defaultFont_) return defaultFont_;
  std::vector<std::string> candidates;
  if (!defaultFontPath_.empty()) candidates.push_back(Resolve(defaultFontPath_));
  const std::string chosen = Resolve(Settings::String("ui.font", "Fonts/Comfortaa-Bold.ttf"));
  candidates.push_back(chosen);
  candidates.push_back("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf");
  candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  bool chosenFailed = false;
  for (const auto& c : candidates) {
    std::error_code ec;
    const bool usable = fs::is_regular_file(c, ec) && (defaultFont_ = LoadFont(c));
    if (!usable && c == chosen) chosenFailed = true;
    if (!usable) continue;
    if (chosenFailed && c != chosen &&
        Settings::Has("ui.font"))  // a set font that does not load is said, once
      Log::Error("Setting ui.font names {}, which {}; using {}", chosen,
                 fs::is_regular_file(chosen, ec) ? "is no font FreeType can open" : "is not a file",
                 c);
    ChainFallbacks();
    return defaultFont_;
  }
  if (!reportedNoFont_)
    Log::Error("No UI font could be loaded (tried {} first); texts will not be drawn",
               candidates.front());
  reportedNoFont_ = true;
  return nullptr;
}

void UIResources::ChainFallbacks() {
  // The other scripts' fonts in fallback.txt's order, then the symbols' font; each font once.
  std::vector<std::string> paths;
  for (const std::string& name : FallbackFontNames(Application::assetsPath())) {
    const std::string path = FindFontFile(Application::assetsPath(), name);
    if (path.empty()) {
      if (!reportedMissingFonts_)  // the browser's fonts come later: said at the start only
        Log::Info("The UI font {} named in Fonts/fallback.txt is not in {}", name,
                  fmt::join(FontFolders(Application::assetsPath()), " or "));
      continue;
    }
    paths.push_back(path);
  }
  std::error_code ec;
  for (const std::string& f :
       {Resolve(Settings::String("ui.symbolFont", "Fonts/DejaVuSans-Bold.ttf")),
        std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}) {
    if (fs::is_regular_file(f, ec)) {
      paths.push_back(f);
      break;
    }
  }
  // A file already in the chain, or another copy of it (the system's Comfortaa for ui.font and
  // the list's own), is left out.
  std::vector<std::string> chained{fs::path(defaultFont_->path()).filename().string()};
  Font* last = defaultFont_.get();
  last->fallback.reset();
  for (const std::string& p : paths) {
    const std::string name = fs::path(p).filename().string();
    if (std::find(chained.begin(), chained.end(), name) != chained.end()) continue;
    auto font = LoadFont(p);
    if (!font) continue;
    chained.push_back(name);
    font->fallback.reset();
    last->fallback = font;
    last = font.get();
  }
  reportedMissingFonts_ = true;
  Font::ChainChanged();
}

void UIResources::UpdateFontDownloads() {
  Font::TakeMissingCharacters(missingScratch_);
  for (uint32_t c : missingScratch_) {
    const std::string name = ScriptFontFor(c);
    if (name.empty() ||
        std::find(fontsAskedFor_.begin(), fontsAskedFor_.end(), name) != fontsAskedFor_.end())
      continue;
    fontsAskedFor_.push_back(name);  // asked once: a font that cannot be had is not asked again
    // One on disk already (the desktop's, or fetched before) but not in the chain is a font the
    // list does not name: nothing to fetch.
    if (FindFontFile(Application::assetsPath(), name).empty()) StartFontDownload(name);
  }
  arrivedScratch_.clear();
  failedScratch_.clear();
  TakeFinishedFontDownloads(arrivedScratch_, failedScratch_);
  if (!arrivedScratch_.empty() && defaultFont_) ChainFallbacks();
}

SpritePtr UIResources::RoundedRect(float radius) {
  return MakeShape("rounded", radius, 0.0f, 0.0f);
}

SpritePtr UIResources::SoftShadow(float radius, float blur) {
  return MakeShape("shadow", radius, blur, 0.0f);
}

SpritePtr UIResources::RoundedFrame(float radius, float thickness) {
  return MakeShape("frame", radius, 0.0f, thickness);
}

SpritePtr UIResources::MakeShape(const std::string& kind, float radius, float blur,
                                 float thickness) {
  radius = std::max(radius, 0.0f);
  blur = std::max(blur, 0.0f);
  // Pixels per unit: as fine as allowed, coarser for large shapes.
  const float extentUnits = std::max(1.0f, radius + blur * 2.0f);
  const float ppu = std::min(kShapePixelsPerUnit, kMaxShapeRadiusPx / extentUnits);
  const float rPx = radius * ppu, blurPx = blur * ppu, thickPx = thickness * ppu;
  const std::string key = fmt::format("{}:{:.1f}:{:.1f}:{:.1f}", kind, rPx, blurPx, thickPx);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;

  const Shape sh = RasteriseShape(rPx, blurPx, thickPx);
  auto s = std::make_shared<Sprite>();
  s->name = key;
  s->region = atlas_.AddCoverage(sh.size, sh.size, sh.alpha.data(), sh.size, key);
  const float b = static_cast<float>(sh.corner);
  s->border = {b, b, b, b};
  s->pixelsPerUnit = ppu;
  s->shapeRadius = radius;
  s->shapeMargin = static_cast<float>(sh.margin) / ppu;
  sprites_[key] = s;
  sources_.push_back({s, {}, rPx, blurPx, thickPx});
  return s;
}

bool UIResources::RebuildAtlasIfFull() {
  ++framesSinceRebuild_;
  if (!atlas_.wantsReset() || framesSinceRebuild_ < 60) return false;
  framesSinceRebuild_ = 0;
  atlas_.Reset();
  // Shapes are rasterised and pictures read again: nothing keeps their pixels in between.
  for (auto& src : sources_) {
    if (src.path.empty()) {
      const Shape sh = RasteriseShape(src.radiusPx, src.blurPx, src.thicknessPx);
      src.sprite->region =
          atlas_.AddCoverage(sh.size, sh.size, sh.alpha.data(), sh.size, src.sprite->name);
      continue;
    }
    Picture p;
    if (!DecodePicture(src.path, p)) {
      src.sprite->region = AtlasRegion{};
      continue;
    }
    ShrinkPicture(p, src.detailPx);
    src.sprite->region = AddPicture(atlas_, p, src.sprite->name);
  }
  for (auto& [path, font] : fonts_) font->ClearGlyphs();
  Log::Info("The UI atlas started afresh with {} sprites", sources_.size());
  return true;
}

SpritePtr UIResources::LoadSprite(const std::string& path, glm::vec4 border, float pixelsPerUnit,
                                  int detailPx) {
  const std::string full = Resolve(path);
  const std::string key = fmt::format("file:{}:{}:{}:{}:{}:{}:{}", full, border.x, border.y,
                                      border.z, border.w, pixelsPerUnit, detailPx);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  Picture p;
  if (!DecodePicture(full, p)) return nullptr;
  // Each halving halves the border and the pixels per unit with it: the sprite keeps its size.
  const float scale = std::ldexp(1.0f, -ShrinkPicture(p, detailPx));
  auto s = std::make_shared<Sprite>();
  s->name = full;
  s->region = AddPicture(atlas_, p, full);
  s->border = border * scale;
  s->pixelsPerUnit = (pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f) * scale;
  sprites_[key] = s;
  sources_.push_back({s, full, 0.0f, 0.0f, 0.0f, detailPx});
  return s;
}

}  // namespace engine
