#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {
UIAtlas::Page NewPage(int w, int h) {
  UIAtlas::Page p;
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  p.shelves.reserve(64);
  p.dirtyMaxX = w;
  p.dirtyMaxY = h;  // a new page uploads whole
  return p;
}
}  // namespace

UIAtlas::UIAtlas() { Reset(); }

void UIAtlas::Reset() {
  pages_.clear();
  pages_.reserve(kMaxPages);
  pages_.push_back(NewPage(kPageSize, kPageSize));
  wantsReset_ = false;
  reportedFull_ = false;
  ++epoch_;
  uint8_t px[4 * 4 * 4];
  std::memset(px, 255, sizeof px);
  white_ = AddRgba(4, 4, px, 16, "white");
}

bool UIAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
  const int pw = w + kPadding, ph = h + kPadding;
  if (pw > kPageSize || ph > kPageSize) {
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    pages_.push_back(NewPage(w, h));
    pages_.back().dedicated = true;
    page = static_cast<int>(pages_.size()) - 1;
    x = y = 0;
    return true;
  }
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    Page& p = pages_[static_cast<size_t>(i)];
    if (p.dedicated) continue;
    // The lowest shelf that is tall enough without wasting more than a third of its height.
    Page::Shelf* best = nullptr;
    for (auto& s : p.shelves)
      if (s.height >= ph && ph * 3 >= s.height * 2 && s.x + pw <= p.width && (!best || s.height < best->height)) best = &s;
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
  pages_.push_back(NewPage(kPageSize, kPageSize));
  return Allocate(w, h, page, x, y);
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
  r.uvMin = {static_cast<float>(x) / pw, static_cast<float>(y + h) / ph};
  r.uvMax = {static_cast<float>(x + w) / pw, static_cast<float>(y) / ph};
  return r;
}

void UIAtlas::MarkDirty(int page, int x, int y, int w, int h) {
  Page& p = pages_[static_cast<size_t>(page)];
  ++p.generation;
  if (p.dirtyMaxY <= p.dirtyMinY || p.dirtyMaxX <= p.dirtyMinX) {
    p.dirtyMinX = x;
    p.dirtyMinY = y;
    p.dirtyMaxX = x + w;
    p.dirtyMaxY = y + h;
    return;
  }
  p.dirtyMinX = std::min(p.dirtyMinX, x);
  p.dirtyMinY = std::min(p.dirtyMinY, y);
  p.dirtyMaxX = std::max(p.dirtyMaxX, x + w);
  p.dirtyMaxY = std::max(p.dirtyMaxY, y + h);
}

void UIAtlas::ClearDirty(int i) {
  Page& p = pages_[static_cast<size_t>(i)];
  p.dirtyMinX = p.dirtyMinY = p.dirtyMaxX = p.dirtyMaxY = 0;
}

uint8_t* UIAtlas::Reserve(int w, int h, const std::string& what, int& page, int& x, int& y) {
  if (!Allocate(w, h, page, x, y)) {
    if (!reportedFull_) Log::Info("The UI atlas is full ({} pages) at {} ({}x{}): it starts afresh next frame", kMaxPages, what, w, h);
    reportedFull_ = true;
    wantsReset_ = true;
    return nullptr;
  }
  MarkDirty(page, x, y, w, h);
  Page& p = pages_[static_cast<size_t>(page)];
  return &p.pixels[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
}

AtlasRegion UIAtlas::AddRgba(int w, int h, const uint8_t* rgba, int pitch, const std::string& what) {
  if (w <= 0 || h <= 0) return {};
  int page = 0, x = 0, y = 0;
  uint8_t* dst = Reserve(w, h, what, page, x, y);
  if (!dst) return {};
  const size_t stride = static_cast<size_t>(pages_[static_cast<size_t>(page)].width) * 4;
  for (int row = 0; row < h; ++row)
    std::memcpy(dst + static_cast<size_t>(row) * stride, rgba + static_cast<size_t>(row) * static_cast<size_t>(pitch),
                static_cast<size_t>(w) * 4);
  return MakeRegion(page, x, y, w, h);
}

AtlasRegion UIAtlas::AddCoverage(int w, int h, const uint8_t* alpha, int pitch, const std::string& what) {
  if (w <= 0 || h <= 0) return {};
  int page = 0, x = 0, y = 0;
  uint8_t* dst = Reserve(w, h, what, page, x, y);
  if (!dst) return {};
  const size_t stride = static_cast<size_t>(pages_[static_cast<size_t>(page)].width) * 4;
  for (int row = 0; row < h; ++row) {
    uint8_t* out = dst + static_cast<size_t>(row) * stride;
    const uint8_t* src = alpha + static_cast<size_t>(row) * static_cast<size_t>(pitch);
    for (int col = 0; col < w; ++col) std::memset(out + col * 4, src[col], 4);  // premultiplied white
  }
  return MakeRegion(page, x, y, w, h);
}

size_t UIAtlas::bytes() const {
  size_t n = 0;
  for (const auto& p : pages_) n += p.pixels.size();
  return n;
}

}  // namespace engine
