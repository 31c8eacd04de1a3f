#pragma once
// The UI's texture atlas: pages of 1024x1024 pixels into which sprites and glyphs are packed on
// shelves, so that a whole screen draws from a few textures in one batch. A page holds one
// kind of pixel: coverage (one byte, drawn as premultiplied white of that alpha: glyphs,
// generated shapes, the small white block on page 0 that untextured quads sample) or
// premultiplied RGBA (pictures). An image larger than a page gets a page of its own.
//
// The atlas keeps no copy of its pages: a region's pixels wait in a list of uploads until the
// renderer has sent them (sub-images into pages that start transparent), then they are freed.
// Headless, where nothing draws, the list keeps what was added (at most the atlas's content).
// Everything here works without GL.
//
// When the pages are full (a window dragged through many sizes leaves glyphs of every size
// behind), the atlas asks to be started afresh: the owner (UIResources) empties it between
// frames and puts back what is still wanted (sprites from their own pixels, glyphs
// rasterised again when drawn); the epoch tells the renderer to start its pages anew.

#include <cstddef>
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

  enum class Format : uint8_t { Coverage, Rgba };
  static constexpr int BytesPerPixel(Format f) { return f == Format::Coverage ? 1 : 4; }

  struct Page {
    Format format = Format::Coverage;
    int width = 0, height = 0;
    struct Shelf {
      int y, height, x;
    };
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    bool dedicated = false;   // holds one large image
    uint32_t generation = 0;  // bumped on every change
  };

  // A region's pixels not yet sent: rows top first, packed tight, in its page's format.
  struct Upload {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    size_t offset = 0;  // into the staged bytes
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

  // ---- for the renderer
  const std::vector<Upload>& uploads() const { return uploads_; }
  const uint8_t* pixels(const Upload& u) const { return staged_.data() + u.offset; }
  // Every upload was sent: their pixels are let go.
  void UploadsSent();
  // Some of this epoch's uploads were already sent (to a renderer), so a renderer seeing the
  // epoch for the first time cannot fill its pages: it asks for a reset.
  bool sentThisEpoch() const { return sentThisEpoch_; }
  void RequestReset() { wantsReset_ = true; }

  // Set when an addition found no room (or a renderer asked); cleared by Reset.
  bool wantsReset() const { return wantsReset_; }
  // Empties every page (the white block is put back) and starts a new epoch.
  void Reset();
  uint32_t epoch() const { return epoch_; }
  // Bytes of pixels waiting to be sent (the atlas's only memory of its pixels).
  size_t stagedBytes() const { return staged_.size(); }

 private:
  bool Allocate(Format f, int w, int h, int& page, int& x, int& y);
  // Room for a w×h picture, with its upload queued: where its pixels go (rows packed tight),
  // or null (with one information line and a reset asked for) when the atlas is full.
  uint8_t* Reserve(Format f, int w, int h, const std::string& what, int& page, int& x, int& y);
  AtlasRegion MakeRegion(int page, int x, int y, int w, int h) const;

  std::vector<Page> pages_;
  std::vector<Upload> uploads_;
  std::vector<uint8_t> staged_;
  AtlasRegion white_;
  bool reportedFull_ = false;
  bool wantsReset_ = false;
  bool sentThisEpoch_ = false;
  uint32_t epoch_ = 0;
};

}  // namespace engine
