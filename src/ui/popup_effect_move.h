#pragma once
// Slides the popup's panel (moveContent, usually a child of the popup) down into place with a
// small overshoot when it opens, and back up with a small pull-back when it closes. The slide is
// an offset of the panel's local position, so it never disturbs the panel's layout.

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "ui/ui_popup_effect.h"

class PopupEffectMove : public engine::ComponentOf<PopupEffectMove, UIPopupEffect> {
 public:
  ENGINE_COMPONENT_NAME(PopupEffectMove)
  engine::Ref<engine::GameObject> moveContent;  // the object whose transform slides
  float moveDistance = 500.0f;                  // along the local vertical axis, parent's units
  glm::vec3 originPosition{0.0f};               // moveContent's resting local position

  void Show(Action onComplete) override;
  void Hide(Action onComplete) override;

 protected:
  void Awake() override;
};
