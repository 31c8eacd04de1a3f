#pragma once
// Marks the floor of the play area: a tap that lands on it drops the current selection.

#include "engine/core/component.h"

class BottomCollider : public engine::ComponentOf<BottomCollider> {
 public:
  ENGINE_COMPONENT_NAME(BottomCollider)
};
