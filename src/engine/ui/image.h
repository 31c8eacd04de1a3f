#pragma once
// A coloured rectangle, optionally textured by a sprite: plain (the sprite stretched over the
// rect, or fitted inside it with preserveAspect) or sliced (nine-slice: corners keep their size,
// edges and centre stretch), with an optional vertical gradient (color at the top,
// gradientColor at the bottom). Without a sprite it is a flat colour. Hit by pointers over its
// whole rect when raycastTarget is set, whatever its alpha, so an invisible Image works as a
// blocker.

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public ComponentOf<Image, Graphic> {
 public:
  ENGINE_COMPONENT_NAME(Image)

  enum class Type { Sliced, Simple };

  SpritePtr sprite;
  Type type = Type::Sliced;              // a sprite without borders draws as Simple either way
  bool preserveAspect = false;           // Simple only: fit the sprite inside the rect, centred
  bool fillCenter = true;                // Sliced only: false leaves a frame
  float pixelsPerUnitMultiplier = 1.0f;  // Sliced only: > 1 makes the corners smaller
  bool useGradient = false;
  glm::vec4 gradientColor{1.0f};  // the bottom edge's colour when useGradient

  // A shadow of the same rounded shape drawn beneath the image: soft (shadowBlur > 0, a drop
  // shadow under a panel) or hard (blur 0 and a darker colour: the lip under a candy button).
  bool shadow = false;
  glm::vec2 shadowOffset{0.0f, -12.0f};  // canvas units
  float shadowBlur = 16.0f;              // canvas units
  float shadowSpread = 0.0f;             // canvas units the shadow grows beyond the image
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.25f};

  void Populate(UIDrawContext& ctx) override;

  // The rect the sprite actually covers (differs from the element rect with preserveAspect).
  UIRect DrawRect(const UIRect& rect) const;

 private:
  void PopulateShadow(UIDrawContext& ctx, const UIRect& r);
  // The shadow's sprite, looked up once per radius and blur (no per-frame lookups).
  SpritePtr shadowSprite_;
  float shadowKeyRadius_ = -1.0f, shadowKeyBlur_ = -1.0f;
};

}  // namespace engine
