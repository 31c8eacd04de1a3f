/*
 * Builds materials and numbers them from one shared counter; the draw list sorts by that id. The
 * unlit factory switches to blending and the transparent queue, while the lit one keeps the opaque
 * defaults.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material(ShaderKind s, std::shared_ptr<Texture> tex, Color c)
    : shader(s), texture(std::move(tex)), color(c), id_(nextId_++) {}

std::shared_ptr<Material> Material::CreateUnlit(const std::shared_ptr<Texture>& texture,
                                                Color color) {
  auto m = std::make_shared<Material>(ShaderKind::Unlit, texture, color);
  m->transparent = true;
  m->renderQueue = kTransparentQueue;
  m->name = texture ? texture->name() : "Unlit";
  return m;
}

std::shared_ptr<Material> Material::CreateLit(Color color) {
  auto m = std::make_shared<Material>(ShaderKind::Lit, nullptr, color);
  m->name = "Lit";
  return m;
}

}  // namespace engine
