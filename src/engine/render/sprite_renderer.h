#pragma once
// A 2D picture that fills the screen behind the 3D pass: the game's background. The picture is
// scaled to cover the whole screen, keeping its aspect (the overflow is cropped) when
// preserveAspect is set, and multiplied by `color`, the tint the game sets. Without a sprite a soft
// vertical gradient (white at the top to a light grey at the bottom) is used, so a tint alone gives
// a gently shaded backdrop. Sprites draw in increasing sortingOrder. No GL here.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ray.h"
#include "engine/render/component_registry.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  ENGINE_COMPONENT_NAME(SpriteRenderer)
  ~SpriteRenderer() override;

  std::shared_ptr<Texture> sprite;  // null: the default gradient
  Color color{1.0f};                // tint, straight alpha
  int sortingOrder = 0;
  bool preserveAspect = true;  // false stretches the picture to the screen (the gradient always is)

  static const std::shared_ptr<Texture>& DefaultSprite();
  static const std::vector<SpriteRenderer*>& ActiveSprites() {
    return ComponentRegistry<SpriteRenderer>::All();
  }

 protected:
  void OnEnable() override { ComponentRegistry<SpriteRenderer>::Add(this); }
  void OnDisable() override { ComponentRegistry<SpriteRenderer>::Remove(this); }

 private:
  friend class ComponentRegistry<SpriteRenderer>;
  RegistrySlot registrySlot_;
};

}  // namespace engine
