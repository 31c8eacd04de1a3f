/*
 * Turns an element's rectangle into four screen-space vertices, appends them to the mesh and
 * counts them in the batch of their atlas page.
 */
#include "engine/ui/ui_mesh.h"

#include <algorithm>

namespace engine {

// Scales the colour by the clamped alpha and rounds to bytes: {1, 0.5, 0, 0.5} at opacity 0.5 has
// alpha 0.25 and packs as 0x40002040.
uint32_t PackPremultiplied(glm::vec4 c, float opacity) {
  const float a = std::clamp(c.a * opacity, 0.0f, 1.0f);
  auto byte = [](float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return byte(c.r * a) | (byte(c.g * a) << 8) | (byte(c.b * a) << 16) | (byte(a) << 24);
}

void UIMesh::AddQuad(int page, const glm::vec2 pos[4], const glm::vec2 uv[4],
                     const uint32_t color[4]) {
  // Looks at the last batch only, so a page that returns after another opens a new batch and the
  // painting order holds.
  if (batches_.empty() || batches_.back().page != page)
    batches_.push_back({page, static_cast<uint32_t>(vertices_.size() / 4), 0});
  const size_t n = vertices_.size();
  vertices_.resize(n + 4);  // capacity is kept between frames
  UIVertex* v = &vertices_[n];
  for (int i = 0; i < 4; ++i) v[i] = {pos[i], uv[i], color[i]};
  ++batches_.back().quadCount;
}

void UIMesh::AddQuad(int page, const glm::vec2 pos[4], glm::vec2 uvMin, glm::vec2 uvMax,
                     uint32_t color) {
  const glm::vec2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
  const uint32_t col[4] = {color, color, color, color};
  AddQuad(page, pos, uv, col);
}

void UIDrawContext::AddRect(int page, const UIRect& r, glm::vec2 uvMin, glm::vec2 uvMax,
                            uint32_t color) const {
  const glm::vec2 pos[4] = {ToScreen(r.min()), ToScreen({r.xMin(), r.yMax()}), ToScreen(r.max()),
                            ToScreen({r.xMax(), r.yMin()})};
  mesh->AddQuad(page, pos, uvMin, uvMax, color);
}

}  // namespace engine
