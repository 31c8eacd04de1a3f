// The binary mesh form (see Mesh::ToBinary in mesh.h): what the browser downloads in place of
// the OBJ text, a quarter of its size before compression and read without parsing numbers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

// The last byte is the format version, so the single memcmp in ParseBinary turns away foreign
// files and other versions alike.
constexpr char kMagic[8] = {'T', 'R', 'I', 'M', 'E', 'S', 'H', 1};
constexpr uint32_t kColours = 1;
constexpr size_t kHeaderBytes = 8 + 3 * 4 + 10 * 4;

// Shifting out the low byte first makes the file little-endian whatever the host's own byte order
// is.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Copies the bit pattern, so the box limits come back exactly and both directions scale by the
// same numbers.
void PutF32(std::string& out, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}

// 0..65535 over [lo, hi]; a flat extent (lo == hi) stores 0.
uint32_t Quantise16(float x, float lo, float hi) {
  // Written as a negated test so that a NaN limit also ends here; a flat extent would otherwise
  // divide by zero.
  if (!(hi > lo)) return 0;
  const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return static_cast<uint32_t>(std::lround(t * 65535.0f));
}
// Undoes Quantise16 to within half a step. For example 0.25 over [-1, 1] is stored as 40959 and
// comes back as about 0.24999. A flat extent gives lo exactly.
float Expand16(uint32_t q, float lo, float hi) {
  return lo + (hi - lo) * (static_cast<float>(q) / 65535.0f);
}

// A forward-only cursor with no bounds checks of its own: ParseBinary must have checked the length
// before reading, and must read the blocks in the order ToBinary writes them.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  uint32_t U32() {
    uint32_t v = 0;
    // Each byte goes through unsigned char first, because a signed char of 0x80 or more would
    // sign-extend and spoil the higher bits.
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return v;
  }
  uint32_t U16() {
    const uint32_t v = static_cast<unsigned char>(bytes_[at_]) |
                       (static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + 1])) << 8);
    at_ += 2;
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(bytes_[at_++]); }
  float F32() {
    const uint32_t v = U32();
    float f = 0.0f;
    std::memcpy(&f, &v, 4);
    return f;
  }

 private:
  std::string_view bytes_;
  size_t at_ = sizeof(kMagic);
};

}  // namespace

// Walks the vertices once for the ranges and the colour flag, since the header comes before the
// data that depends on them, then once more for each attribute block.
std::string Mesh::ToBinary(const Mesh& mesh) {
  glm::vec3 lo(0.0f), hi(0.0f);
  glm::vec2 uvLo(0.0f), uvHi(0.0f);
  bool colours = false;
  if (!mesh.vertices.empty()) {
    // Starting from the first vertex rather than zero keeps the origin out of the range, so a mesh
    // far from it loses no precision.
    lo = hi = mesh.vertices[0].position;
    uvLo = uvHi = mesh.vertices[0].uv;
  }
  for (const Vertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    uvLo = glm::min(uvLo, v.uv);
    uvHi = glm::max(uvHi, v.uv);
    colours = colours || v.color != glm::vec4(1.0f);
  }
  const auto count = static_cast<uint32_t>(mesh.vertices.size());
  std::string out(kMagic, sizeof(kMagic));
  PutU32(out, count);
  PutU32(out, static_cast<uint32_t>(mesh.indices.size()));
  PutU32(out, colours ? kColours : 0);
  for (int i = 0; i < 3; ++i) PutF32(out, lo[i]);
  for (int i = 0; i < 3; ++i) PutF32(out, hi[i]);
  for (int i = 0; i < 2; ++i) PutF32(out, uvLo[i]);
  for (int i = 0; i < 2; ++i) PutF32(out, uvHi[i]);
  for (const Vertex& v : mesh.vertices)
    for (int i = 0; i < 3; ++i) PutU16(out, Quantise16(v.position[i], lo[i], hi[i]));
  // Maps -1..1 to -127..127, symmetric about zero. A component of 0.5 becomes 64 and reads back as
  // about 0.504, which is why the reader normalises again.
  for (const Vertex& v : mesh.vertices)
    for (int i = 0; i < 3; ++i)
      out.push_back(static_cast<char>(
          static_cast<int8_t>(std::lround(std::clamp(v.normal[i], -1.0f, 1.0f) * 127.0f))));
  for (const Vertex& v : mesh.vertices)
    for (int i = 0; i < 2; ++i) PutU16(out, Quantise16(v.uv[i], uvLo[i], uvHi[i]));
  if (colours)
    for (const Vertex& v : mesh.vertices)
      for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(std::lround(std::clamp(v.color[i], 0.0f, 1.0f) * 255.0f)));
  // Each index as its step from the one before, zigzagged so that small steps either way are
  // small numbers (neighbouring triangles share corners): a fifth of the plain indices' size
  // once compressed. In 16 or 32 bits, modulo that width.
  const bool wide = count > 65536;
  uint32_t previous = 0;
  for (uint32_t index : mesh.indices) {
    // Going from index 5 to 3 in 16 bits, the step is 0xFFFE, its top bit marks it negative, and
    // the zigzag is 3; a step of +2 would give 4.
    const uint32_t step = wide ? index - previous : (index - previous) & 0xFFFFu;
    const uint32_t top = wide ? 31 : 15;
    const uint32_t negative = (step >> top) & 1u;
    const uint32_t zigzag = ((step << 1) ^ (0u - negative)) & (wide ? 0xFFFFFFFFu : 0xFFFFu);
    wide ? PutU32(out, zigzag) : PutU16(out, zigzag);
    previous = index;
  }
  return out;
}

std::shared_ptr<Mesh> Mesh::ParseBinary(std::string_view bytes, const std::string& name) {
  auto fail = [&](const std::string& what) {
    Log::Error("Cannot load the model {}: {}", name, what);
    return nullptr;
  };
  // The length test comes first so that memcmp and the header reads stay inside the data.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return fail("not a binary mesh (no \"TRIMESH\" header of version 1)");
  Reader in(bytes);
  // Declarators are initialised left to right, so these three reads follow the file's order.
  const uint32_t count = in.U32(), indexCount = in.U32(), flags = in.U32();
  if (count == 0 || count > MaxBinaryVertices)
    return fail("says it has " + std::to_string(count) + " vertices (1 to " +
                std::to_string(MaxBinaryVertices) + " are allowed)");
  if (indexCount == 0 || indexCount % 3 != 0 || indexCount > MaxBinaryIndices)
    return fail("says it has " + std::to_string(indexCount) +
                " indices (a whole number of triangles, up to " + std::to_string(MaxBinaryIndices) +
                " indices)");
  if ((flags & ~kColours) != 0) return fail("has unknown flags " + std::to_string(flags));
  // Slots 0-2 hold the position minimum, 3-5 its maximum, 6-7 the uv minimum and 8-9 its maximum.
  float box[10];
  for (float& f : box) f = in.F32();
  for (int i = 0; i < 10; ++i)
    if (!std::isfinite(box[i])) return fail("its bounds are not finite numbers");
  // Equal limits pass, as a flat mesh such as a quad has no depth.
  for (int i = 0; i < 3; ++i)
    if (box[i] > box[3 + i]) return fail("its bounding box is inside out");
  for (int i = 0; i < 2; ++i)
    if (box[6 + i] > box[8 + i]) return fail("its texture coordinate range is inside out");

  // The index width is not stored: it follows from the vertex count and must use the same
  // threshold as ToBinary. With exactly 65536 vertices the highest index is 65535, which still
  // fits 16 bits.
  const bool colours = (flags & kColours) != 0, wide = count > 65536;
  // The caps keep every product far inside 32 bits (the browser's size_t).
  const size_t expected = kHeaderBytes + size_t{count} * (6 + 3 + 4 + (colours ? 4 : 0)) +
                          size_t{indexCount} * (wide ? 4 : 2);
  // For 24 vertices and 36 indices without colours this is 60 + 24 * 13 + 36 * 2 = 444 bytes. An
  // exact match is what lets the unchecked Reader run to the end, and it comes before anything is
  // allocated by count.
  if (bytes.size() != expected)
    return fail("is " + std::to_string(bytes.size()) + " bytes where its counts make " +
                std::to_string(expected));

  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->vertices.resize(count);
  for (Vertex& v : mesh->vertices)
    for (int i = 0; i < 3; ++i) v.position[i] = Expand16(in.U16(), box[i], box[3 + i]);
  for (Vertex& v : mesh->vertices) {
    glm::vec3 n;
    for (int i = 0; i < 3; ++i) n[i] = static_cast<float>(static_cast<int8_t>(in.U8())) / 127.0f;
    const float len = glm::length(n);
    // A stored normal of all zeros has no direction, so it becomes straight up instead of dividing
    // by zero.
    v.normal = len > 1e-6f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  for (Vertex& v : mesh->vertices)
    for (int i = 0; i < 2; ++i) v.uv[i] = Expand16(in.U16(), box[6 + i], box[8 + i]);
  // Without the colour block the vertices keep the white that Vertex starts with.
  if (colours)
    for (Vertex& v : mesh->vertices)
      for (int i = 0; i < 4; ++i) v.color[i] = static_cast<float>(in.U8()) / 255.0f;
  mesh->indices.resize(indexCount);
  uint32_t previous = 0;
  for (size_t i = 0; i < indexCount; ++i) {
    const uint32_t zigzag = wide ? in.U32() : in.U16();
    const uint32_t step = (zigzag >> 1) ^ (0u - (zigzag & 1u));
    // The narrow sum must wrap at 16 bits: a jump from 0 to 40000 is stored as a step of -25536,
    // and only the mask brings it back to 40000.
    const uint32_t index = wide ? previous + step : (previous + step) & 0xFFFFu;
    previous = index;
    // The value is unsigned, so this one comparison covers wrapped steps too.
    if (index >= count)
      return fail("index " + std::to_string(i) + " refers to vertex " + std::to_string(index) +
                  " of " + std::to_string(count));
    mesh->indices[i] = index;
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadBinary(const std::string& path) {
  std::string error;
  auto bytes = ReadFileCapped(path, MaxObjBytes, error);
  if (!bytes) {
    Log::Error("Cannot load the model {}: {}", path.empty() ? std::string("(no file given)") : path,
               error);
    return nullptr;
  }
  auto m = ParseBinary(*bytes, path);
  // Parsing ran under the full path so that errors name the file; the finished mesh keeps only the
  // file name without folder or extension.
  if (m) m->name = std::filesystem::path(path).stem().string();
  return m;
}

// The comparison is case-sensitive, so ".MESH" is read as OBJ.
std::shared_ptr<Mesh> Mesh::Load(const std::string& path) {
  return std::filesystem::path(path).extension() == ".mesh" ? LoadBinary(path) : LoadObj(path);
}

}  // namespace engine
