#pragma once
// Triangle meshes: vertices with position, normal, uv and RGBA colour, and 32-bit indices; the
// builders for the game's shapes (box, quad, rounded tile) and a Wavefront OBJ loader.
//
// Winding: a triangle is front-facing when its corners run counter-clockwise as seen from the
// side it faces, in the engine's left-handed world (+X right, +Y up, +Z forward); the renderer
// culls the other side. OBJ files are read as modelling tools write them (right-handed,
// counter-clockwise): the loader negates X, which keeps the model looking as it did in the tool.
//
// Built meshes are CPU data; the GL buffers are made lazily in the render phase (Bind). Change
// the vertices, then call MarkChanged() so the next draw re-uploads them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounds.h"

namespace engine {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};  // RGBA 0..1, multiplied into the material colour
};

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth, area-weighted normals over the triangles that share each vertex; a hard edge needs
  // its vertices split (as the builders and the OBJ loader do).
  void RecalculateNormals();
  void MarkChanged() { ++version_; }
  // Paints every vertex with one colour.
  void SetColor(const glm::vec4& color);
  size_t triangleCount() const { return indices.size() / 3; }
  uint32_t id() const { return id_; }

  // A box centred on the origin; `size` is the full size on each axis (metres). Faces are flat.
  static std::shared_ptr<Mesh> Box(const glm::vec3& size);
  // A w × h rectangle in the XY plane facing -Z (towards a camera looking along +Z), centred on
  // the origin; uv (0,0) at its bottom-left and (1,1) at its top-right as seen from the front.
  static std::shared_ptr<Mesh> Quad(float width, float height);
  // A box with rounded edges and corners: `radius` (clamped to half the smallest side) and
  // `segments` subdivisions of each quarter-circle edge (usually 4–6; 1 gives a chamfer).
  // Normals follow the rounding, so the tile catches the light along its edges. Each face's uv
  // runs 0..1 over the face as seen from outside (+Y up, or +Z up on the top and bottom faces).
  static std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments);
  // A box whose edges and corners are cut by `radius` and shaded round (normals turn across the
  // cut): the look of a slightly rounded box from 44 triangles, for things drawn by the hundred.
  static std::shared_ptr<Mesh> BeveledBox(const glm::vec3& size, float radius);
  // Reads a Wavefront OBJ file: v (with optional r g b colour), vt, vn, f (triangles or polygons,
  // v, v/vt, v//vn, v/vt/vn, negative indices); materials from mtllib/usemtl give their Kd as
  // vertex colour when the vertices carry none. Without normals they are computed: smooth across
  // gentle edges, flat across edges sharper than 50 degrees. Null with one error line naming the
  // file (and line) on any fault. Only regular files of at most MaxObjBytes (MaxMtlBytes for a
  // material file) are read, and mtllib names a file beside the model, never a path that is
  // absolute or climbs out with "..".
  static std::shared_ptr<Mesh> LoadObj(const std::string& path);
  static constexpr size_t MaxObjBytes = size_t{16} << 20;  // the shipped pieces are under 100 KiB
  static constexpr size_t MaxMtlBytes = size_t{1} << 20;
  // Parses OBJ text; `name` names the source in errors and `baseDir` is where mtllib files are.
  static std::shared_ptr<Mesh> ParseObj(const std::string& text, const std::string& name,
                                        const std::string& baseDir = "");

  // A model file by its name: ".mesh" is the binary form below, anything else OBJ.
  static std::shared_ptr<Mesh> Load(const std::string& path);
  // The compact binary form (".mesh"), made from the OBJ sources at build time for the browser,
  // where every byte is downloaded: positions quantised to 16 bits over the mesh's box, normals
  // to 8 bits a component, uv to 16 bits over their range, colours to 8 bits (left out when
  // every vertex is white), indices in 16 bits when they fit; each attribute in a block of its
  // own (they compress better so). Little-endian:
  //   "TRIMESH" 0x01 | u32 vertices | u32 indices | u32 flags (1: colours) |
  //   f32 position min[3], max[3] | f32 uv min[2], max[2] |
  //   u16 position[3v] | s8 normal[3v] | u16 uv[2v] | (u8 rgba[4v]) | u16 or u32 index[i],
  // each index stored as the zigzagged step from the index before it.
  // The reader takes nothing on trust: a file of any other length than its counts give, a count
  // over the caps, a non-finite or inverted box, an index past the vertices or a triangle count
  // that is not whole is refused with one error line naming the file, as the OBJ reader does.
  static std::shared_ptr<Mesh> LoadBinary(const std::string& path);
  static std::shared_ptr<Mesh> ParseBinary(std::string_view bytes, const std::string& name);
  static std::string ToBinary(const Mesh& mesh);
  static constexpr uint32_t MaxBinaryVertices = uint32_t{1} << 20;
  static constexpr uint32_t MaxBinaryIndices = uint32_t{3} << 20;

  // ---- render phase only
  // Binds the mesh's vertex array, uploading or refreshing the buffers first; false when empty.
  bool Bind();
  uint32_t vertexArray() const { return vao_; }

 private:
  static inline uint32_t nextId_ = 1;
  uint32_t id_;
  Bounds bounds_;
  uint64_t version_ = 1;
  uint64_t uploadedVersion_ = 0;
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
  uint32_t glGeneration_ = 0;
  size_t uploadedIndexCount_ = 0;
  bool reportedBadIndex_ = false;
};

}  // namespace engine
