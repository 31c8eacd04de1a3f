#include "engine/physics/convex_hull.h"
#include "engine/core/det_math.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Index of the point farthest along `dir` (the first of equals, so the result is stable).
size_t Support(const std::vector<glm::vec3>& pts, const glm::vec3& dir) {
  size_t best = 0;
  float bestDot = glm::dot(pts[0], dir);
  for (size_t i = 1; i < pts.size(); ++i) {
    const float d = glm::dot(pts[i], dir);
    if (d > bestDot) {
      bestDot = d;
      best = i;
    }
  }
  return best;
}

// The extreme points along the six axes and `n` directions spread evenly over the sphere.
std::vector<glm::vec3> Supports(const std::vector<glm::vec3>& pts, int n) {
  std::vector<size_t> picked;
  auto add = [&](const glm::vec3& dir) {
    const size_t i = Support(pts, dir);
    if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
  };
  for (int a = 0; a < 3; ++a) {
    glm::vec3 d(0.0f);
    d[a] = 1.0f;
    add(d);
    add(-d);
  }
  const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
  for (int i = 0; i < n; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float phi = golden * static_cast<float>(i);
    add(glm::vec3(det::Cos(phi) * r, y, det::Sin(phi) * r));
  }
  std::sort(picked.begin(), picked.end());
  std::vector<glm::vec3> out;
  out.reserve(picked.size());
  for (size_t i : picked) out.push_back(pts[i]);
  return out;
}

}  // namespace

std::vector<glm::vec3> ConvexHull::Simplify(std::span<const glm::vec3> points, int maxPoints) {
  maxPoints = std::max(6, maxPoints);
  if (points.empty()) return {};
  std::vector<glm::vec3> verts;
  btConvexHullComputer hull;
  hull.compute(&points[0].x, sizeof(glm::vec3), static_cast<int>(points.size()), 0.0f,
               0.0f);  // returns the shrink
  {
    verts.reserve(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
      verts.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
  }
  if (verts.empty()) {  // a single point or a line: the computer gives no faces
    for (const glm::vec3& p : points)
      if (std::find(verts.begin(), verts.end(), p) == verts.end()) verts.push_back(p);
  }
  if (static_cast<int>(verts.size()) <= maxPoints) return verts;
  // Denser and denser direction sets, a quarter more each time, until the next one would give too
  // many points.
  std::vector<glm::vec3> best = Supports(verts, 0);
  for (int n = 8; n <= 4096; n += n / 4 + 1) {
    std::vector<glm::vec3> next = Supports(verts, n);
    if (static_cast<int>(next.size()) > maxPoints) break;
    best = std::move(next);
    if (best.size() == verts.size()) break;
  }
  return best;
}

}  // namespace engine
