#pragma once
// The UI's texture atlas: pages of premultiplied RGBA pixels (1024x1024) on the CPU, into which
// sprites and glyphs are packed on shelves, so that a whole screen draws from one texture in
// one batch. Page 0 starts with a small white block that untextured quads sample. An image
// larger than a page gets a page of its own. The renderer uploads the changed part of each page
// in the render phase; everything here works without GL.
//
// When the pages are full (a window dragged through many sizes leaves glyphs of every size
// behind), the atlas asks to be started afresh: the owner (UIResources) empties it between
// frames and puts back what is still wanted; the epoch tells the renderer to upload anew.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct AtlasRegion {
  int page = -1;
  int x = 0, y = 0, w = 0, h = 0;  // pixels; row 0 is the top row of the page
  glm::vec2 uvMin{0.0f};           // texture coordinates of the region's bottom-left corner
  glm::vec2 uvMax{0.0f};           // and of its top-right corner
  bool valid() const { return page >= 0; }
};

class UIAtlas {
 public:
  static constexpr int kPageSize = 1024;  // pixels
  static constexpr int kMaxPages = 8;
  static constexpr int kPadding = 2;  // transparent pixels between regions, against bleeding

  struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA premultiplied, top row first
    struct Shelf {
      int y, height, x;
    };
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    bool dedicated = false;  // holds one large image
    // Changed since the renderer last uploaded (empty when dirtyMaxY <= dirtyMinY).
    int dirtyMinX = 0, dirtyMinY = 0, dirtyMaxX = 0, dirtyMaxY = 0;
    uint32_t generation = 0;  // bumped on every change
  };

  UIAtlas();

  // Copies `w`x`h` premultiplied RGBA pixels (top row first, `pitch` bytes a row) into the
  // atlas. An invalid region (and one error line naming `what`) when there is no room left.
  AtlasRegion AddRgba(int w, int h, const uint8_t* rgba, int pitch, const std::string& what);
  // White pixels with the given coverage (a glyph or a generated shape's alpha mask).
  AtlasRegion AddCoverage(int w, int h, const uint8_t* alpha, int pitch, const std::string& what);

  const AtlasRegion& white() const { return white_; }
  glm::vec2 whiteUv() const { return (white_.uvMin + white_.uvMax) * 0.5f; }

  int pageCount() const { return static_cast<int>(pages_.size()); }
  const Page& page(int i) const { return pages_[static_cast<size_t>(i)]; }
  void ClearDirty(int i);

  // Set when an addition found no room; cleared by Reset.
  bool wantsReset() const { return wantsReset_; }
  // Empties every page (the white block is put back) and starts a new epoch.
  void Reset();
  uint32_t epoch() const { return epoch_; }
  // Bytes of pixel memory held (for --stats and benchmarks).
  size_t bytes() const;

 private:
  bool Allocate(int w, int h, int& page, int& x, int& y);
  // Room for a w×h picture, marked for upload: its first pixel on the page, or null (with one
  // information line and a reset asked for) when the atlas is full.
  uint8_t* Reserve(int w, int h, const std::string& what, int& page, int& x, int& y);
  AtlasRegion MakeRegion(int page, int x, int y, int w, int h) const;
  void MarkDirty(int page, int x, int y, int w, int h);

  std::vector<Page> pages_;
  AtlasRegion white_;
  bool reportedFull_ = false;
  bool wantsReset_ = false;
  uint32_t epoch_ = 0;
};

}  // namespace engine
