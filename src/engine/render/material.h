#pragma once
// How a surface is drawn: the shader kind, a texture and the main (tint) colour, shared by every
// renderer that shows it (the 80 picture materials are each shared by all the tiles of their
// picture). Changing a field changes every renderer that uses the material.
//
//   Unlit — texture × colour × vertex colour, alpha-blended, no lighting: the pictures.
//   Lit   — vertex colour × colour × texture under a soft key light and a sky/ground ambient,
//           opaque: the tiles' bodies and the 3D pieces.
//
// CPU data only; no GL here, so materials can be made in headless runs.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ray.h"
#include "engine/render/texture.h"

namespace engine {

enum class ShaderKind { Unlit, Lit };

class Material {
 public:
  // Opaque geometry draws first, then transparent, each in increasing renderQueue.
  static constexpr int kOpaqueQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  static std::shared_ptr<Material> CreateUnlit(const std::shared_ptr<Texture>& texture,
                                               Color color = Color(1.0f));
  static std::shared_ptr<Material> CreateLit(Color color = Color(1.0f));
  Material(ShaderKind shader, std::shared_ptr<Texture> texture, Color color);

  ShaderKind shader;
  std::shared_ptr<Texture> texture;  // null samples white
  Color color{1.0f};                 // the main colour, straight alpha
  bool transparent = false;  // alpha-blended, drawn after the opaque pass without depth writes
  bool doubleSided = false;  // draws back faces too
  int renderQueue = kOpaqueQueue;
  std::string name;

  const Color& GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
  uint32_t id() const { return id_; }

 private:
  static inline uint32_t nextId_ = 1;
  uint32_t id_;
};

}  // namespace engine
