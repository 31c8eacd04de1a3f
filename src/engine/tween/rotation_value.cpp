#include "engine/tween/rotation_value.h"
#include "engine/core/det_math.h"

#include <cmath>
#include <utility>

namespace engine {

RotationValue::RotationValue(std::function<glm::quat()> getter,
                             std::function<void(glm::quat)> setter, glm::quat end)
    : get_(std::move(getter)), set_(std::move(setter)), start_(end), end_(end) {}

void RotationValue::Capture() {
  if (get_) start_ = get_();
}

void RotationValue::Apply(float eased) {
  if (set_) set_(Slerp(start_, end_, eased));
}

void RotationValue::ApplyEnd() {
  if (set_) set_(end_);
}

glm::quat RotationValue::Slerp(const glm::quat& from, const glm::quat& to, float t) {
  glm::quat b = to;
  float cosTheta = glm::dot(from, to);
  // q and -q are the same rotation; the one on from's side of the sphere is the short way.
  if (cosTheta < 0.0f) {
    b = -to;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 0.9995f) {  // nearly equal: sin θ is too small to divide by
    return glm::normalize(from + (b - from) * t);
  }
  const float theta = det::Acos(cosTheta);
  const float s = det::Sin(theta);
  return from * (det::Sin((1.0f - t) * theta) / s) + b * (det::Sin(t * theta) / s);
}

}  // namespace engine
