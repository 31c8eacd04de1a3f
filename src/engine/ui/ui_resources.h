#pragma once
// The UI's shared resources: the atlas, the fonts (loaded once per file) and the sprites made in
// code or loaded from PNG files (made once per shape or file). Owned by the UISystem; the
// graphics reach it through UISystem::current(). CPU only: works headless.
//
// Generated sprites are white, so an Image tints them to any colour:
//   RoundedRect(r)       a rounded rectangle with corner radius r (canvas units), nine-sliced
//   SoftShadow(r, blur)  the same shape blurred by `blur` units, for drop shadows under panels
//   RoundedFrame(r, w)   the outline of the shape, w units thick (rings, highlights)

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"
#include "engine/ui/ui_atlas.h"

namespace engine {

class Font;

class UIResources {
 public:
  UIResources();
  ~UIResources();
  UIResources(const UIResources&) = delete;
  UIResources& operator=(const UIResources&) = delete;

  UIAtlas& atlas() { return atlas_; }
  const UIAtlas& atlas() const { return atlas_; }

  // ---- fonts
  // The font for Text without one of its own: setting "ui.font" (a path under the assets
  // folder, default "Fonts/Comfortaa-Bold.ttf"), else a system font. Null (one error line) if
  // none can be read. Its fallbacks: the fonts of Fonts/fallback.txt that can be found
  // (font_files.h), in order, then for symbols setting "ui.symbolFont" (default
  // "Fonts/DejaVuSans-Bold.ttf"), else the system's DejaVu Sans Bold.
  std::shared_ptr<Font> DefaultFont();
  void SetDefaultFontPath(std::string path) {
    defaultFontPath_ = std::move(path);
    defaultFont_.reset();
  }
  // A font file (absolute, or relative to the assets folder), loaded once.
  std::shared_ptr<Font> LoadFont(const std::string& path);

  // ---- sprites
  SpritePtr RoundedRect(float radius);
  SpritePtr SoftShadow(float radius, float blur);
  SpritePtr RoundedFrame(float radius, float thickness);
  // A PNG file (absolute, or relative to the assets folder), loaded once; null (one error line
  // naming the file) if it cannot be read. `border` is left, bottom, right, top in pixels.
  // `detailPx` > 0: a picture drawn small is kept at the smallest halving of the file whose
  // longer side is still at least that many pixels (border and pixels per unit halve with it,
  // so the sprite's size in canvas units is the file's).
  SpritePtr LoadSprite(const std::string& path, glm::vec4 border = glm::vec4(0.0f),
                       float pixelsPerUnit = 1.0f, int detailPx = 0);

  // Between frames: when the atlas asked for it, empties it, puts every sprite back (their
  // regions change in place; SpritePtrs stay valid; pictures are read from their files again)
  // and drops the fonts' glyphs. At most once a
  // second's worth of frames, so a UI too big for the atlas cannot thrash. True if it did.
  bool RebuildAtlasIfFull();

  // Between frames: where fonts are fetched (the browser), starts fetching the script font of
  // any character no font had, once per font, and puts each that arrives into the default
  // font's fallback chain (texts are laid out again). Nothing to do where every font ships.
  void UpdateFontDownloads();

 private:
  void ChainFallbacks();
  SpritePtr MakeShape(const std::string& name, float radius, float blur, float thickness);

  // What puts a sprite back into a fresh atlas: its file, read again, or its shape, rasterised.
  struct Source {
    std::shared_ptr<Sprite> sprite;
    std::string path;  // a PNG; empty for a generated shape
    float radiusPx = 0.0f, blurPx = 0.0f, thicknessPx = 0.0f;
    int detailPx = 0;  // a picture's LoadSprite detail
  };
  std::vector<Source> sources_;
  int framesSinceRebuild_ = 1 << 20;

  UIAtlas atlas_;
  std::string defaultFontPath_;
  std::shared_ptr<Font> defaultFont_;
  bool reportedNoFont_ = false;
  bool reportedMissingFonts_ = false;
  std::map<std::string, std::shared_ptr<Font>> fonts_;
  std::vector<std::string> fontsAskedFor_;  // fetched, being fetched, or not to be had
  std::vector<uint32_t> missingScratch_;
  std::vector<std::string> arrivedScratch_, failedScratch_;
  std::map<std::string, SpritePtr> sprites_;
};

}  // namespace engine
