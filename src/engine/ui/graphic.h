#pragma once
// Base of everything the UI draws (Image, Text) and of invisible pointer targets: a colour, and
// whether pointers hit it (raycastTarget). A disabled Graphic is neither drawn nor hit.
// stateTint belongs to the Button that uses this graphic as its face (pressed/disabled
// feedback), so colour changes made by game code and tweens never fight with it.
// Depends on the draw context only; no GL here.

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA 0..1, straight alpha
  bool raycastTarget = true;
  glm::vec4 stateTint{1.0f, 1.0f, 1.0f, 1.0f};

  glm::vec4 drawColor() const { return color * stateTint; }
  RectTransform* rectTransform() const;

  // Appends this graphic's quads; ctx.rect is the element's rect in its own space.
  virtual void Populate(UIDrawContext& ctx) = 0;
  // Whether a point of the element's own space hits it (the whole rect by default).
  virtual bool HitTest(glm::vec2 localPoint, const UIRect& rect) const {
    return rect.Contains(localPoint);
  }
};

}  // namespace engine
