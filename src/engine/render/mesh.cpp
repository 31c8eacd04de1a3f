/*
 * Builds box and quad meshes on the CPU and uploads them to GL when they are first drawn. The
 * builders fill vertices and indices with one shared winding and then compute the bounds. Bind,
 * called in the render phase, checks the indices, creates the GL objects for the current context
 * and uploads again whenever version_ differs from uploadedVersion_. The destructor may run at any
 * time, so it only queues the GL names for deletion.
 */
#include "engine/render/mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/gpu_resources.h"

namespace engine {

namespace {

// Outward normal of a front-facing (counter-clockwise seen from outside) triangle in the
// left-handed world; the right-handed cross product points the other way.
glm::vec3 FaceNormalUnnormalised(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // For a = (0,0,0), b = (1,0,0), c = (1,1,0) this gives (0,0,-1), towards a camera looking along
  // +Z. The length is twice the triangle's area.
  return glm::cross(c - a, b - a);
}

// One face of a box seen from outside: `n` points out, `up` is the face's up direction and
// `right` = cross(up, forward) with forward = -n (left-handed).
struct FaceFrame {
  glm::vec3 n, right, up;
};

// Box and RoundedBox take their winding from these frames: reversing a single axis in a row would
// turn that face inside out.
const FaceFrame kFaces[6] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (-Z), seen by a camera looking +Z
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
};

}  // namespace

Mesh::Mesh() : id_(nextId_++) {}

Mesh::~Mesh() {
  GpuResources::QueueDelete(GpuResources::Kind::VertexArray, vao_, glGeneration_);
  GpuResources::QueueDelete(GpuResources::Kind::Buffer, vbo_, glGeneration_);
  GpuResources::QueueDelete(GpuResources::Kind::Buffer, ibo_, glGeneration_);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from the first vertex rather than zero keeps a mesh that lies away from the origin
  // from having the origin pulled into its box.
  glm::vec3 lo(vertices[0].position), hi(lo);
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> acc(vertices.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const glm::vec3 n =
        FaceNormalUnnormalised(vertices[a].position, vertices[b].position, vertices[c].position);
    // The sum is left unnormalised, so larger triangles weigh more. Vertices shared by several
    // triangles come out smooth; duplicated ones keep a hard edge.
    acc[a] += n;
    acc[b] += n;
    acc[c] += n;
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const float len = glm::length(acc[i]);
    // A vertex with no triangle, or only degenerate ones, has no direction to normalise and gets
    // straight up instead of NaN.
    vertices[i].normal = len > 1e-12f ? acc[i] / len : glm::vec3(0, 1, 0);
  }
  MarkChanged();
}

void Mesh::SetColor(const glm::vec4& color) {
  for (Vertex& v : vertices) v.color = color;
  MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  const glm::vec3 h = size * 0.5f;
  for (const FaceFrame& f : kFaces) {
    // Each face has four vertices of its own, 24 in all, so normals stay flat and every face spans
    // the full 0..1 in uv.
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
      Vertex v;
      // For size (2, 4, 6) the front face's corner (1, 1) is (1, 1, -1) times (1, 2, 3), that is
      // (1, 2, -3).
      v.position = (f.n + f.right * c.x + f.up * c.y) * h;
      v.normal = f.n;
      v.uv = c * 0.5f + 0.5f;
      m->vertices.push_back(v);
    }
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  const float hw = width * 0.5f, hh = height * 0.5f;
  const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const glm::vec2& c : corners) {
    Vertex v;
    v.position = {c.x * hw, c.y * hh, 0.0f};
    // The quad faces -Z, like the front of Box, and uses the same index order.
    v.normal = {0, 0, -1};
    v.uv = c * 0.5f + 0.5f;
    m->vertices.push_back(v);
  }
  m->indices = {0, 1, 2, 0, 2, 3};
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(const glm::vec3& size, float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "RoundedBox";
  const glm::vec3 h = glm::max(size * 0.5f, glm::vec3(1e-6f));
  // A radius above the smallest half-size would turn the inner box inside out.
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  const glm::vec3 inner = h - r;
  // Each face carries half of every rounded edge: `band` steps over 45 degrees, spaced by tan()
  // so that the projected vertices are evenly spread in angle along the curve.
  const int band = r > 0.0f ? std::max(1, (std::max(segments, 1) + 1) / 2) : 0;
  // 45 degrees in radians. With band 2 the steps are 22.5 and 45 degrees, whose tangents put the
  // coordinates 0.414 r and r beyond the flat part; the last one lands exactly on the box's edge.
  const float kQuarter = 0.78539816f;

  // Neighbouring faces meet halfway round the edge with the same positions and normals, so no
  // crease shows there although their vertices are separate.
  for (const FaceFrame& f : kFaces) {
    const glm::vec3 absR = glm::abs(f.right), absU = glm::abs(f.up);
    // The dot product with an absolute axis picks out one component: for the right face, whose
    // right is +Z, halfR is h.z.
    const float halfR = glm::dot(absR, h), halfU = glm::dot(absU, h);
    const float innerR = glm::dot(absR, inner), innerU = glm::dot(absU, inner);
    const float depth = glm::dot(glm::abs(f.n), h);
    // Coordinates along one face axis: the rounded band, the flat middle, the other band.
    auto axis = [&](float in) {
      std::vector<float> t;
      for (int i = band; i >= 1; --i)
        t.push_back(-in - r * std::tan(kQuarter * static_cast<float>(i) / band));
      t.push_back(-in);
      // When the radius uses up the whole half-size the flat middle has no width; a second
      // coordinate there would only add zero-area triangles.
      if (in > 1e-6f) t.push_back(in);
      for (int i = 1; i <= band; ++i)
        t.push_back(in + r * std::tan(kQuarter * static_cast<float>(i) / band));
      return t;
    };
    const std::vector<float> us = axis(innerR), vs = axis(innerU);
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    const uint32_t nu = static_cast<uint32_t>(us.size()), nv = static_cast<uint32_t>(vs.size());
    for (uint32_t j = 0; j < nv; ++j) {
      for (uint32_t i = 0; i < nu; ++i) {
        const glm::vec3 p = f.n * depth + f.right * us[i] + f.up * vs[j];
        // q is the nearest point of the inner box, and the surface lies r away from it. With
        // half-size 1 and radius 0.2, the front corner (1, 1, -1) gives q = (0.8, 0.8, -0.8) and
        // ends at about (0.915, 0.915, -0.915).
        const glm::vec3 q = glm::clamp(p, -inner, inner);
        const glm::vec3 d = p - q;
        const float len = glm::length(d);
        Vertex v;
        // With radius 0 the point already lies on the inner box and d is zero, so the face's own
        // normal stands in.
        v.normal = len > 1e-9f ? d / len : f.n;
        v.position = q + v.normal * r;
        v.uv = {us[i] / (2.0f * halfR) + 0.5f, vs[j] / (2.0f * halfU) + 0.5f};
        m->vertices.push_back(v);
      }
    }
    for (uint32_t j = 0; j + 1 < nv; ++j) {
      for (uint32_t i = 0; i + 1 < nu; ++i) {
        const uint32_t a = base + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
        m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
      }
    }
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::BeveledBox(const glm::vec3& size, float radius) {
  auto m = std::make_shared<Mesh>();
  m->name = "BeveledBox";
  const glm::vec3 h = glm::max(size * 0.5f, glm::vec3(1e-6f));
  // Stopping just short of the smallest half-size keeps inner above zero, so no face shrinks to a
  // line or a point.
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}) * 0.999f);
  const glm::vec3 inner = h - r;
  // Four vertices per face, inset by the radius, with the face's own normal. The bevels between
  // faces reuse them, so each bevel's normal turns smoothly from one face to the next and the
  // edge reads as rounded: 44 triangles in all (a rounded box with the same look needs 100+).
  uint32_t vid[3][2][2][2];  // [face axis][sign x][sign y][sign z]
  for (int a = 0; a < 3; ++a)
    for (int sx = 0; sx < 2; ++sx)
      for (int sy = 0; sy < 2; ++sy)
        for (int sz = 0; sz < 2; ++sz) {
          const glm::vec3 sign(sx ? 1.0f : -1.0f, sy ? 1.0f : -1.0f, sz ? 1.0f : -1.0f);
          Vertex v;
          v.position = sign * inner;
          // Only the face's own axis reaches the full half-size. With half-size 1 and radius 0.2,
          // the +X face's all-positive corner is (1, 0.8, 0.8).
          v.position[a] = sign[a] * h[a];
          v.normal = glm::vec3(0.0f);
          v.normal[a] = sign[a];
          const int u = (a + 1) % 3, w = (a + 2) % 3;  // the face's own two axes
          v.uv = {v.position[u] / (2.0f * h[u]) + 0.5f, v.position[w] / (2.0f * h[w]) + 0.5f};
          vid[a][sx][sy][sz] = static_cast<uint32_t>(m->vertices.size());
          m->vertices.push_back(v);
        }
  auto at = [&](int a, const int s[3]) { return vid[a][s[0]][s[1]][s[2]]; };
  // Front faces wind clockwise seen from outside in this left-handed world (see Box).
  auto tri = [&](uint32_t i, uint32_t j, uint32_t k, const glm::vec3& outward) {
    const glm::vec3 n = glm::cross(m->vertices[j].position - m->vertices[i].position,
                                   m->vertices[k].position - m->vertices[i].position);
    // The plain cross product must point inwards, the reverse of FaceNormalUnnormalised. Swapping
    // here lets the callers below pass corners without minding their direction.
    if (glm::dot(n, outward) > 0.0f) std::swap(j, k);
    m->indices.insert(m->indices.end(), {i, j, k});
  };
  for (int a = 0; a < 3; ++a)
    for (int sa = 0; sa < 2; ++sa) {
      const int u = (a + 1) % 3, w = (a + 2) % 3;
      glm::vec3 n(0.0f);
      n[a] = sa ? 1.0f : -1.0f;
      uint32_t q[4];
      // The corners go round the face in a ring; any crossing order would make the two triangles
      // overlap instead of filling the square.
      const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int c = 0; c < 4; ++c) {
        int s[3];
        s[a] = sa, s[u] = corners[c][0], s[w] = corners[c][1];
        q[c] = at(a, s);
      }
      tri(q[0], q[1], q[2], n);
      tri(q[0], q[2], q[3], n);
    }
  // The twelve edges: between face axes a and b, along the third axis t.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      // The axis numbers add up to 3, so a = 0 and b = 2 leave t = 1.
      const int t = 3 - a - b;
      for (int sa = 0; sa < 2; ++sa)
        for (int sb = 0; sb < 2; ++sb) {
          int lo[3], hi[3];
          lo[a] = hi[a] = sa, lo[b] = hi[b] = sb, lo[t] = 0, hi[t] = 1;
          // This diagonal is not unit length; tri uses only the sign of its dot product.
          glm::vec3 out(0.0f);
          out[a] = sa ? 1.0f : -1.0f;
          out[b] = sb ? 1.0f : -1.0f;
          const uint32_t p0 = at(a, lo), p1 = at(a, hi), p2 = at(b, hi), p3 = at(b, lo);
          tri(p0, p1, p2, out);
          tri(p0, p2, p3, out);
        }
    }
  // The eight corners.
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy)
      for (int sz = 0; sz < 2; ++sz) {
        const int s[3] = {sx, sy, sz};
        // A box corner has one vertex on each of its three faces, and this triangle closes the gap
        // between them: 8 more after 12 for the faces and 24 for the edges.
        tri(at(0, s), at(1, s), at(2, s),
            glm::vec3(sx ? 1.0f : -1.0f, sy ? 1.0f : -1.0f, sz ? 1.0f : -1.0f));
      }
  m->RecalculateBounds();
  return m;
}

bool Mesh::Bind() {
  assert(GpuResources::inRenderPhase() && "GL is only called in the render phase");
  if (indices.empty() || vertices.empty()) return false;
  // The scan runs only when something has to be uploaded. A rejected mesh stays in that state, so
  // each later call scans it again, but the error is logged once until the indices are good.
  if (uploadedVersion_ != version_ || vao_ == 0) {
    // An index past the vertices would make the GPU read outside the buffer.
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    for (uint32_t i : indices) {
      if (i >= count) {
        if (!reportedBadIndex_)
          Log::Error("Cannot draw the mesh {}: index {} past its {} vertices", name, i, count);
        reportedBadIndex_ = true;
        return false;
      }
    }
    reportedBadIndex_ = false;
  }
  if (vao_ == 0 || glGeneration_ != GpuResources::generation()) {
    GLuint names[2] = {0, 0};
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, names);
    vao_ = vao;
    vbo_ = names[0];
    ibo_ = names[1];
    glGeneration_ = GpuResources::generation();
    // The new buffers are empty, so this forces the upload below even if the mesh itself has not
    // changed; it relies on version_ not being 0.
    uploadedVersion_ = 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    // Locations 0 to 3 are position, normal, uv and colour; the vertex shaders must read them in
    // the same places. The vertex array remembers this layout, so later calls only bind it.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  } else {
    glBindVertexArray(vao_);
  }
  if (uploadedVersion_ != version_) {
    // The vertex array keeps the index buffer binding but not the GL_ARRAY_BUFFER one, so only the
    // vertex buffer has to be bound again before uploading.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    uploadedVersion_ = version_;
    uploadedIndexCount_ = indices.size();
  }
  return true;
}

}  // namespace engine
