#pragma once
// A rotation tween's value: spherical interpolation between two quaternions, always the
// shortest way round (a turn from 350° to 10° passes through 0°, never through 180°). Eased
// fractions outside 0..1 (Back, Elastic) extrapolate along the same great circle.
//
// Internal to the tween module; depends on glm only.

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween_value.h"

namespace engine {

class RotationValue final : public TweenValue {
 public:
  RotationValue(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                glm::quat end);

  void Capture() override;
  void Apply(float eased) override;
  void ApplyEnd() override;

  // Shortest-way slerp; t may leave 0..1.
  static glm::quat Slerp(const glm::quat& from, const glm::quat& to, float t);

 private:
  std::function<glm::quat()> get_;
  std::function<void(glm::quat)> set_;
  glm::quat start_;
  glm::quat end_;
};

}  // namespace engine
