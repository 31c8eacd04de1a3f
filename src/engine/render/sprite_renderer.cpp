#include "engine/render/sprite_renderer.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() { ComponentRegistry<SpriteRenderer>::Remove(this); }

const std::shared_ptr<Texture>& SpriteRenderer::DefaultSprite() {
  // Tall and narrow is enough for a vertical ramp; linear filtering smooths it out.
  static const std::shared_ptr<Texture> gradient = [] {
    auto t =
        Texture::VerticalGradient(4, 256, glm::vec4(1.0f), glm::vec4(0.80f, 0.80f, 0.84f, 1.0f));
    t->keepPixels = true;
    return t;
  }();
  return gradient;
}

}  // namespace engine
