// Wavefront OBJ reading for Mesh::LoadObj: the subset that modelling tools and our piece
// generator write. Faults stop the load with one error line that names the file and the line.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {

constexpr float kCreaseCos = 0.6427876f;  // cos(50°): sharper edges stay hard when normals are made

struct Corner {
  int v = -1, t = -1, n = -1;
  int color = -1;  // index into the material colours, -1 for none
};

struct ObjError {
  std::string text;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t e = 0;
  while (e < s.size() && s[e] != ' ' && s[e] != '\t') ++e;
  std::string_view w = s.substr(0, e);
  s.remove_prefix(e);
  return w;
}

// A plain decimal of at most 8 significant digits and 10 after the point ("-0.0951", "1.000"),
// what our models hold, as from_chars reads it: the digits are a float exactly, and so is the
// power of ten, so one division rounds as the correctly rounded reading does. Much faster where
// the C library reads through long double in software (the browser's). False for anything else.
bool ParseShortDecimal(std::string_view w, float& out) {
  static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  size_t i = 0;
  const bool negative = !w.empty() && w[0] == '-';
  if (negative) ++i;
  uint32_t digits = 0;
  int after = 0;
  bool any = false, point = false;
  for (; i < w.size(); ++i) {
    const char c = w[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = digits * 10 + static_cast<uint32_t>(c - '0');
    if (digits > (1u << 24)) return false;
    after += point;
    any = true;
  }
  if (!any || after > 10) return false;
  const float f = static_cast<float>(digits) / kTens[after];
  out = negative ? -f : f;
  return true;
}

bool ParseFloat(std::string_view w, float& out) {
  if (w.empty()) return false;
  // from_chars rejects a leading '+', which some exporters write.
  if (w.front() == '+') w.remove_prefix(1);
  if (ParseShortDecimal(w, out)) return true;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), out);
  return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

// Reads up to `max` floats; returns how many.
int ParseFloats(std::string_view rest, float* out, int max, bool& bad) {
  int n = 0;
  bad = false;
  while (true) {
    std::string_view w = NextWord(rest);
    if (w.empty()) break;
    if (n == max || !ParseFloat(w, out[n])) {
      bad = true;
      return n;
    }
    ++n;
  }
  return n;
}

// One OBJ index (1-based, or negative counting back from the end) into [0, count).
bool ResolveIndex(std::string_view w, int count, int& out) {
  int i = 0;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), i);
  if (r.ec != std::errc() || r.ptr != w.data() + w.size() || i == 0) return false;
  out = i > 0 ? i - 1 : count + i;
  return out >= 0 && out < count;
}

std::unordered_map<std::string, glm::vec3> ReadMtl(const std::filesystem::path& file,
                                                   const std::string& model) {
  std::unordered_map<std::string, glm::vec3> out;
  std::string error;
  auto text = ReadFileCapped(file.string(), Mesh::MaxMtlBytes, error);
  if (!text) {
    Log::Error(
        "Model {}: its material file {} cannot be read ({}); the model keeps its own colours",
        model, file.string(), error);
    return out;
  }
  std::istringstream in(*text);
  std::string line, current;
  while (std::getline(in, line)) {
    std::string_view s = line;
    std::string_view key = NextWord(s);
    if (key == "newmtl") {
      current = std::string(Trim(s));
    } else if (key == "Kd" && !current.empty()) {
      float c[3];
      bool bad = false;
      if (ParseFloats(s, c, 3, bad) == 3 && !bad) out[current] = {c[0], c[1], c[2]};
    }
  }
  return out;
}

struct CornerKey {
  int v, t, n, color;
  uint32_t nq;  // quantised computed normal (0 when the file gives normals)
  bool operator==(const CornerKey& o) const {
    return v == o.v && t == o.t && n == o.n && color == o.color && nq == o.nq;
  }
};
struct CornerKeyHash {
  size_t operator()(const CornerKey& k) const {
    size_t h = static_cast<size_t>(k.v) * 73856093u;
    h ^= static_cast<size_t>(k.t + 1) * 19349663u;
    h ^= static_cast<size_t>(k.n + 1) * 83492791u;
    h ^= static_cast<size_t>(k.color + 1) * 2654435761u;
    h ^= static_cast<size_t>(k.nq) * 40503u;
    return h;
  }
};

uint32_t QuantiseNormal(const glm::vec3& n) {
  const auto q = [](float x) {
    return static_cast<uint32_t>(std::lround((x * 0.5f + 0.5f) * 1023.0f)) & 1023u;
  };
  return (q(n.x) << 20) | (q(n.y) << 10) | q(n.z) | (1u << 30);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::LoadObj(const std::string& path) {
  std::string error;
  auto text = ReadFileCapped(path, MaxObjBytes, error);
  if (!text) {
    Log::Error("Cannot load the model {}: {}", path.empty() ? std::string("(no file given)") : path,
               error);
    return nullptr;
  }
  auto m = ParseObj(*text, path, std::filesystem::path(path).parent_path().string());
  if (m) m->name = std::filesystem::path(path).stem().string();
  return m;
}

std::shared_ptr<Mesh> Mesh::ParseObj(const std::string& text, const std::string& name,
                                     const std::string& baseDir) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> colors;  // per position; alpha 0 marks "no colour given"
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec3> mtlColors;
  std::unordered_map<std::string, glm::vec3> mtl;
  std::vector<Corner> corners;  // three per triangle
  int currentColor = -1;
  bool anyVertexColor = false;

  auto fail = [&](int lineNo, const std::string& what) {
    if (lineNo > 0)
      Log::Error("Cannot load the model {}: line {}: {}", name, lineNo, what);
    else
      Log::Error("Cannot load the model {}: {}", name, what);
    return nullptr;
  };

  std::istringstream lines(text);
  std::string lineBuf;
  int lineNo = 0;
  std::vector<Corner> poly;
  while (std::getline(lines, lineBuf)) {
    ++lineNo;
    std::string_view s = lineBuf;
    if (const size_t hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
    std::string_view key = NextWord(s);
    if (key.empty()) continue;
    float f[7];
    bool bad = false;
    if (key == "v") {
      const int n = ParseFloats(s, f, 7, bad);
      if (bad || (n != 3 && n != 4 && n != 6 && n != 7))
        return fail(lineNo, "a vertex needs x y z (and optionally r g b): \"" +
                                std::string(Trim(lineBuf)) + "\"");
      positions.push_back({-f[0], f[1], f[2]});  // right-handed file, left-handed world
      if (n >= 6) {
        const int o = n == 7 ? 4 : 3;  // "x y z w r g b" is rare but seen
        colors.push_back({f[o], f[o + 1], f[o + 2], 1.0f});
        anyVertexColor = true;
      } else {
        colors.push_back(glm::vec4(0.0f));
      }
    } else if (key == "vn") {
      if (ParseFloats(s, f, 3, bad) != 3 || bad)
        return fail(lineNo, "a normal needs x y z: \"" + std::string(Trim(lineBuf)) + "\"");
      const glm::vec3 n(-f[0], f[1], f[2]);
      const float len = glm::length(n);
      normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    } else if (key == "vt") {
      const int n = ParseFloats(s, f, 3, bad);
      if (bad || n < 1)
        return fail(lineNo,
                    "a texture coordinate needs u [v]: \"" + std::string(Trim(lineBuf)) + "\"");
      uvs.push_back({f[0], n > 1 ? f[1] : 0.0f});
    } else if (key == "f") {
      poly.clear();
      while (true) {
        std::string_view w = NextWord(s);
        if (w.empty()) break;
        Corner c;
        c.color = currentColor;
        std::string_view parts[3];
        int np = 0;
        size_t start = 0;
        for (size_t i = 0; i <= w.size() && np < 3; ++i) {
          if (i == w.size() || w[i] == '/') {
            parts[np++] = w.substr(start, i - start);
            start = i + 1;
          }
        }
        if (!ResolveIndex(parts[0], static_cast<int>(positions.size()), c.v))
          return fail(lineNo, "face corner \"" + std::string(w) +
                                  "\" refers to a vertex that does not exist (" +
                                  std::to_string(positions.size()) + " so far)");
        if (np > 1 && !parts[1].empty() &&
            !ResolveIndex(parts[1], static_cast<int>(uvs.size()), c.t))
          return fail(lineNo, "face corner \"" + std::string(w) +
                                  "\" refers to a texture coordinate that does not exist");
        if (np > 2 && !parts[2].empty() &&
            !ResolveIndex(parts[2], static_cast<int>(normals.size()), c.n))
          return fail(lineNo, "face corner \"" + std::string(w) +
                                  "\" refers to a normal that does not exist");
        poly.push_back(c);
      }
      if (poly.size() < 3) return fail(lineNo, "a face needs at least three corners");
      for (size_t i = 1; i + 1 < poly.size(); ++i)
        corners.insert(corners.end(), {poly[0], poly[i], poly[i + 1]});
    } else if (key == "mtllib") {
      // Only a file beside the model (or below its folder): a model names no other path.
      const std::string mtlName(Trim(s));
      if (const std::string problem = Resources::NameProblem(mtlName); !problem.empty()) {
        Log::Error("Model {}: line {}: mtllib \"{}\" is refused: {}", name, lineNo,
                   mtlName.substr(0, 80), problem);
        continue;
      }
      for (auto& [k, v] : ReadMtl(std::filesystem::path(baseDir) / mtlName, name)) mtl[k] = v;
    } else if (key == "usemtl") {
      auto it = mtl.find(std::string(Trim(s)));
      if (it == mtl.end()) {
        currentColor = -1;
      } else {
        mtlColors.push_back(it->second);
        currentColor = static_cast<int>(mtlColors.size()) - 1;
      }
    }
    // o, g, s, l and other statements do not change the triangles.
  }
  if (corners.empty()) return fail(0, positions.empty() ? "no vertices and no faces" : "no faces");

  const size_t triCount = corners.size() / 3;
  std::vector<glm::vec3> faceN(triCount);
  for (size_t t = 0; t < triCount; ++t) {
    const glm::vec3 n = glm::cross(positions[static_cast<size_t>(corners[t * 3 + 2].v)] -
                                       positions[static_cast<size_t>(corners[t * 3].v)],
                                   positions[static_cast<size_t>(corners[t * 3 + 1].v)] -
                                       positions[static_cast<size_t>(corners[t * 3].v)]);
    faceN[t] = n;  // area-weighted
  }

  // Turn the mesh right side out if its faces wind inward overall (a mirrored export); only a
  // closed-looking mesh (enough enclosed volume) is judged.
  {
    double vol = 0.0;
    glm::vec3 lo(positions[0]), hi(lo);
    for (const glm::vec3& p : positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const glm::vec3 mid = (lo + hi) * 0.5f;
    for (size_t t = 0; t < triCount; ++t) {
      const glm::vec3 a = positions[static_cast<size_t>(corners[t * 3].v)] - mid;
      vol += glm::dot(a, faceN[t]);
    }
    // The sum is six times the enclosed volume; a clearly negative one means inward faces.
    const glm::vec3 ext = hi - lo;
    const double box = static_cast<double>(ext.x) * ext.y * ext.z;
    if (box > 0.0 && vol < -0.3 * box) {
      for (size_t t = 0; t < triCount; ++t) {
        std::swap(corners[t * 3 + 1], corners[t * 3 + 2]);
        faceN[t] = -faceN[t];
      }
    }
  }
  // Normals given by the file are trusted unless they mostly point against the faces.
  {
    double agree = 0.0;
    for (size_t i = 0; i < corners.size(); ++i)
      if (corners[i].n >= 0)
        agree += glm::dot(normals[static_cast<size_t>(corners[i].n)], faceN[i / 3]);
    if (agree < 0.0)
      for (glm::vec3& n : normals) n = -n;
  }

  // Computed normals: each corner averages the faces around its position that meet it at a
  // gentle angle, so a cube stays faceted and a sphere smooth.
  std::vector<glm::vec3> cornerN;
  const bool fileNormals =
      std::all_of(corners.begin(), corners.end(), [](const Corner& c) { return c.n >= 0; });
  if (!fileNormals) {
    // Weighted by the corner angle, so how a polygon was cut into triangles does not tilt it.
    std::vector<std::vector<uint32_t>> cornersOf(positions.size());
    for (size_t i = 0; i < corners.size(); ++i)
      cornersOf[static_cast<size_t>(corners[i].v)].push_back(static_cast<uint32_t>(i));
    auto angleAt = [&](size_t corner) {
      const size_t t = corner / 3, k = corner % 3;
      const glm::vec3 p = positions[static_cast<size_t>(corners[corner].v)];
      const glm::vec3 a = positions[static_cast<size_t>(corners[t * 3 + (k + 1) % 3].v)] - p;
      const glm::vec3 b = positions[static_cast<size_t>(corners[t * 3 + (k + 2) % 3].v)] - p;
      const float la = glm::length(a), lb = glm::length(b);
      if (la < 1e-20f || lb < 1e-20f) return 0.0f;
      return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
    };
    cornerN.resize(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
      const size_t t = i / 3;
      const float lt = glm::length(faceN[t]);
      const glm::vec3 own = lt > 1e-20f ? faceN[t] / lt : glm::vec3(0, 1, 0);
      glm::vec3 sum(0.0f);
      for (uint32_t other : cornersOf[static_cast<size_t>(corners[i].v)]) {
        const glm::vec3 fn = faceN[other / 3];
        const float lo = glm::length(fn);
        if (lo <= 1e-20f) continue;
        if (glm::dot(fn / lo, own) >= kCreaseCos) sum += fn / lo * angleAt(other);
      }
      const float ls = glm::length(sum);
      cornerN[i] = ls > 1e-20f ? sum / ls : own;
    }
  }

  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  std::unordered_map<CornerKey, uint32_t, CornerKeyHash> index;
  index.reserve(corners.size());
  mesh->indices.reserve(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    const Corner& c = corners[i];
    const bool own = c.n >= 0 && fileNormals;
    const CornerKey key{c.v, c.t, own ? c.n : -1, c.color, own ? 0u : QuantiseNormal(cornerN[i])};
    auto [it, inserted] = index.try_emplace(key, static_cast<uint32_t>(mesh->vertices.size()));
    if (inserted) {
      Vertex v;
      v.position = positions[static_cast<size_t>(c.v)];
      v.normal = own ? normals[static_cast<size_t>(c.n)] : cornerN[i];
      if (c.t >= 0) v.uv = uvs[static_cast<size_t>(c.t)];
      if (anyVertexColor && colors[static_cast<size_t>(c.v)].a > 0.0f)
        v.color = colors[static_cast<size_t>(c.v)];
      else if (c.color >= 0)
        v.color = glm::vec4(mtlColors[static_cast<size_t>(c.color)], 1.0f);
      mesh->vertices.push_back(v);
    }
    mesh->indices.push_back(it->second);
  }
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace engine
