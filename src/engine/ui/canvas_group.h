#pragma once
// Group opacity and input switches for a UI element and everything below it: alpha multiplies
// down the tree (a popup fades with all its children), interactable = false greys out and
// disables the buttons below, blocksRaycasts = false lets pointers pass through the whole
// subtree (nothing below is hit). ignoreParentGroups starts a fresh group here.
// Plain state; the UISystem applies it while it draws and hit-tests.

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public ComponentOf<CanvasGroup> {
 public:
  ENGINE_COMPONENT_NAME(CanvasGroup)

  float alpha = 1.0f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined effect of every enabled group on `go` and its ancestors.
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State EffectiveState(const GameObject* go);
  // Combines one object's groups into the state inherited from its parent.
  static State Apply(const GameObject* go, State inherited);
};

}  // namespace engine
