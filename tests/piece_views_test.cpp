// The 3D pieces read the same from every side a landed piece can show: each shipped piece is
// drawn from six directions (above, below and the four sides) without light, and the colours
// it shows are compared: each view must be nearer to another view of its own piece than to any
// view of another piece, so no piece turns into another when it lands upside down.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace {

constexpr int kSize = 64;   // pixels of a view
constexpr int kLevels = 3;  // bin centres per channel (0, 0.5, 1): 27 colour bins
constexpr int kBins = kLevels * kLevels * kLevels;
using Histogram = std::array<float, kBins>;

// The six view directions as (right, up, towards the viewer) axes.
struct View {
  glm::vec3 right, up, toViewer;
};
const View kViews[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // from above
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // from below
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // from the front
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // from the back
    {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // from the left
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   // from the right
};
const char* kViewNames[6] = {"above", "below", "front", "back", "left", "right"};

// Colour share of the visible surface: an orthographic, z-buffered drawing of the triangles
// with their vertices' mean colour, binned.
Histogram Draw(const engine::Mesh& mesh, const View& v) {
  std::vector<float> depth(kSize * kSize, -std::numeric_limits<float>::infinity());
  std::vector<glm::vec3> pixel(kSize * kSize, glm::vec3(-1.0f));
  float extent = 1e-6f;
  for (const auto& vert : mesh.vertices)
    extent = std::max({extent, std::abs(glm::dot(vert.position, v.right)),
                       std::abs(glm::dot(vert.position, v.up))});
  const float scale = (kSize * 0.5f - 1.0f) / extent;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    glm::vec3 p[3];
    glm::vec4 colour{0.0f};
    for (int k = 0; k < 3; ++k) {
      const engine::Vertex& vert = mesh.vertices[mesh.indices[i + static_cast<size_t>(k)]];
      p[k] = {kSize * 0.5f + glm::dot(vert.position, v.right) * scale,
              kSize * 0.5f + glm::dot(vert.position, v.up) * scale,
              glm::dot(vert.position, v.toViewer)};
      colour += vert.color / 3.0f;
    }
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::abs(area) < 1e-9f) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 =
        std::min(kSize - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 =
        std::min(kSize - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float fx = x + 0.5f, fy = y + 0.5f;
        const float w0 = ((p[1].x - fx) * (p[2].y - fy) - (p[2].x - fx) * (p[1].y - fy)) / area;
        const float w1 = ((p[2].x - fx) * (p[0].y - fy) - (p[0].x - fx) * (p[2].y - fy)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        const size_t at = static_cast<size_t>(y * kSize + x);
        if (z <= depth[at]) continue;
        depth[at] = z;
        pixel[at] = glm::vec3(colour);
      }
  }
  // Each pixel's colour is shared between the bins around it (trilinear), so a shade near a
  // bin's edge does not flip the picture.
  Histogram h{};
  float covered = 0.0f;
  for (const glm::vec3& c : pixel) {
    if (c.r < 0.0f) continue;
    covered += 1.0f;
    const glm::vec3 f = glm::clamp(c, 0.0f, 1.0f) * static_cast<float>(kLevels - 1);
    const glm::ivec3 i0 = glm::min(glm::ivec3(f), glm::ivec3(kLevels - 2));
    const glm::vec3 t = f - glm::vec3(i0);
    for (int k = 0; k < 8; ++k) {
      const glm::ivec3 o{k & 1, (k >> 1) & 1, (k >> 2) & 1};
      const float w = (o.x ? t.x : 1 - t.x) * (o.y ? t.y : 1 - t.y) * (o.z ? t.z : 1 - t.z);
      const glm::ivec3 i = i0 + o;
      h[static_cast<size_t>((i.x * kLevels + i.y) * kLevels + i.z)] += w;
    }
  }
  for (float& x : h) x /= std::max(covered, 1.0f);
  return h;
}

float Distance(const Histogram& a, const Histogram& b) {
  float d = 0.0f;
  for (int i = 0; i < kBins; ++i)
    d += std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]);
  return d;  // 0 (the same colours) .. 2 (none in common)
}

TEST(PieceViews, EveryPieceLooksMoreLikeItselfFromAnySideThanLikeAnyOtherPiece) {
  std::ifstream listing(std::string(TRIPILE_TEST_ASSETS) + "/Models/objects.json");
  ASSERT_TRUE(listing) << "Models/objects.json";
  const auto entries = nlohmann::json::parse(listing);
  struct Piece {
    std::string name;
    std::array<Histogram, 6> views;
  };
  std::vector<Piece> pieces;
  for (const auto& e : entries) {
    auto mesh = engine::Mesh::LoadObj(std::string(TRIPILE_TEST_ASSETS) + "/" +
                                      e["file"].get<std::string>());
    ASSERT_TRUE(mesh) << e["file"];
    Piece p{e["name"].get<std::string>(), {}};
    for (int v = 0; v < 6; ++v) p.views[static_cast<size_t>(v)] = Draw(*mesh, kViews[v]);
    pieces.push_back(std::move(p));
  }
  ASSERT_GE(pieces.size(), 2u);
  // Every view is nearer to one of its own piece's other views than to any view of another
  // piece: from whatever side it shows, a piece is taken for itself.
  for (const Piece& p : pieces) {
    for (int a = 0; a < 6; ++a) {
      const Histogram& view = p.views[static_cast<size_t>(a)];
      float own = 3.0f;
      int ownView = 0;
      for (int b = 0; b < 6; ++b)
        if (float d = Distance(view, p.views[static_cast<size_t>(b)]); b != a && d < own)
          own = d, ownView = b;
      float other = 3.0f;
      std::string otherName;
      int otherView = 0;
      for (const Piece& q : pieces) {
        if (&q == &p) continue;
        for (int b = 0; b < 6; ++b)
          if (float d = Distance(view, q.views[static_cast<size_t>(b)]); d < other)
            other = d, otherName = q.name, otherView = b;
      }
      EXPECT_LT(own, other) << p.name << " from " << kViewNames[a] << ": " << own
                            << " from its own view from " << kViewNames[ownView] << ", but "
                            << other << " from " << otherName << " from " << kViewNames[otherView];
    }
  }
}

}  // namespace
