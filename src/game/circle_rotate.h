#pragma once
// Spins its object about its own vertical axis while enabled: the drop point turns as pieces
// fall, so they scatter around the pile instead of stacking in one column.

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

class CircleRotate : public engine::ComponentOf<CircleRotate> {
 public:
  ENGINE_COMPONENT_NAME(CircleRotate)
  static constexpr float DegreesPerSecond = 540.0f;

 protected:
  void Update() override {
    transform()->Rotate({0.0f, DegreesPerSecond * engine::Time::deltaTime(), 0.0f});
  }
};
