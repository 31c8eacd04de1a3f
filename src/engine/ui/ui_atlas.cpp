/*
 * Packs images into pages and queues their pixels for the renderer. AddRgba and AddCoverage go
 * through Reserve, which finds a place with Allocate and queues the upload, then copy their rows
 * into the staged bytes and return the region. UploadsSent drops what was queued. A full atlas
 * only raises wantsReset_; regions handed out before a Reset no longer match the pages after it.
 */
#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {
// Staged bytes kept for the next uploads once sent; a burst larger than this (a screen's
// first glyphs, a rebuild) gives its memory back.
constexpr size_t kKeptStaging = 256 * 1024;

UIAtlas::Page NewPage(UIAtlas::Format f, int w, int h) {
  UIAtlas::Page p;
  p.format = f;
  p.width = w;
  p.height = h;
  p.shelves.reserve(64);
  return p;
}
}  // namespace

UIAtlas::UIAtlas() { Reset(); }

void UIAtlas::Reset() {
  pages_.clear();
  // With room for kMaxPages up front, adding a page never moves the others.
  pages_.reserve(kMaxPages);
  pages_.push_back(NewPage(Format::Coverage, kPageSize, kPageSize));
  uploads_.clear();
  std::vector<uint8_t>().swap(staged_);
  wantsReset_ = false;
  reportedFull_ = false;
  sentThisEpoch_ = false;
  ++epoch_;
  uint8_t px[4 * 4];
  std::memset(px, 255, sizeof px);
  // As the first region on the fresh page 0 it lands at (0, 0) in every epoch.
  white_ = AddCoverage(4, 4, px, 4, "white");
}

void UIAtlas::UploadsSent() {
  // An empty queue does not mark the epoch as sent.
  if (uploads_.empty()) return;
  uploads_.clear();
  // clear() would keep the capacity; swapping with an empty vector frees it.
  if (staged_.capacity() > kKeptStaging)
    std::vector<uint8_t>().swap(staged_);
  else
    staged_.clear();
  sentThisEpoch_ = true;
}

bool UIAtlas::Allocate(Format f, int w, int h, int& page, int& x, int& y) {
  const int pw = w + kPadding, ph = h + kPadding;
  // The padding counts too, so an image 1023 pixels wide already gets a page of its own, sized to
  // the image without padding.
  if (pw > kPageSize || ph > kPageSize) {
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    pages_.push_back(NewPage(f, w, h));
    pages_.back().dedicated = true;
    page = static_cast<int>(pages_.size()) - 1;
    x = y = 0;
    return true;
  }
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    Page& p = pages_[static_cast<size_t>(i)];
    if (p.dedicated || p.format != f) continue;
    // The lowest shelf that is tall enough without wasting more than a third of its height.
    Page::Shelf* best = nullptr;
    // A region 18 high needs 20 with padding: a shelf of 30 will do (60 >= 60), one of 31 will not
    // (60 < 62).
    for (auto& s : p.shelves)
      if (s.height >= ph && ph * 3 >= s.height * 2 && s.x + pw <= p.width &&
          (!best || s.height < best->height))
        best = &s;
    if (!best && p.nextShelfY + ph <= p.height) {
      p.shelves.push_back({p.nextShelfY, ph, 0});
      p.nextShelfY += ph;
      best = &p.shelves.back();
    }
    if (best) {
      page = i;
      x = best->x;
      y = best->y;
      best->x += pw;
      return true;
    }
  }
  if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
  pages_.push_back(NewPage(f, kPageSize, kPageSize));
  // Recurses once at most, since anything that gets here fits an empty page.
  return Allocate(f, w, h, page, x, y);
}

AtlasRegion UIAtlas::MakeRegion(int page, int x, int y, int w, int h) const {
  const Page& p = pages_[static_cast<size_t>(page)];
  AtlasRegion r;
  r.page = page;
  r.x = x;
  r.y = y;
  r.w = w;
  r.h = h;
  const float pw = static_cast<float>(p.width), ph = static_cast<float>(p.height);
  // Rows count down from the top while uvMin is the bottom-left corner, so its v is the larger:
  // the white block has v 4/1024 in uvMin and 0 in uvMax.
  r.uvMin = {static_cast<float>(x) / pw, static_cast<float>(y + h) / ph};
  r.uvMax = {static_cast<float>(x + w) / pw, static_cast<float>(y) / ph};
  return r;
}

uint8_t* UIAtlas::Reserve(Format f, int w, int h, const std::string& what, int& page, int& x,
                          int& y) {
  if (!Allocate(f, w, h, page, x, y)) {
    // Logged once until Reset, however many additions fail.
    if (!reportedFull_)
      Log::Info("The UI atlas is full ({} pages) at {} ({}x{}): it starts afresh next frame",
                kMaxPages, what, w, h);
    reportedFull_ = true;
    wantsReset_ = true;
    return nullptr;
  }
  ++pages_[static_cast<size_t>(page)].generation;
  const size_t offset = staged_.size();
  uploads_.push_back({page, x, y, w, h, offset});
  staged_.resize(offset + static_cast<size_t>(w) * static_cast<size_t>(h) *
                              static_cast<size_t>(BytesPerPixel(f)));
  // Valid only until the next Reserve, whose resize may move the bytes; uploads hold offsets for
  // that reason.
  return staged_.data() + offset;
}

AtlasRegion UIAtlas::AddRgba(int w, int h, const uint8_t* rgba, int pitch,
                             const std::string& what) {
  if (w <= 0 || h <= 0) return {};
  int page = 0, x = 0, y = 0;
  uint8_t* dst = Reserve(Format::Rgba, w, h, what, page, x, y);
  if (!dst) return {};
  const size_t row = static_cast<size_t>(w) * 4;
  // The source offset is signed and steps by pitch, so rows may carry trailing bytes, while the
  // staged copy is packed tight.
  for (int r = 0; r < h; ++r)
    std::memcpy(dst + static_cast<size_t>(r) * row, rgba + static_cast<ptrdiff_t>(r) * pitch, row);
  return MakeRegion(page, x, y, w, h);
}

AtlasRegion UIAtlas::AddCoverage(int w, int h, const uint8_t* alpha, int pitch,
                                 const std::string& what) {
  if (w <= 0 || h <= 0) return {};
  int page = 0, x = 0, y = 0;
  uint8_t* dst = Reserve(Format::Coverage, w, h, what, page, x, y);
  if (!dst) return {};
  const size_t row = static_cast<size_t>(w);
  for (int r = 0; r < h; ++r)
    std::memcpy(dst + static_cast<size_t>(r) * row, alpha + static_cast<ptrdiff_t>(r) * pitch, row);
  return MakeRegion(page, x, y, w, h);
}

}  // namespace engine
