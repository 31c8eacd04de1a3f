/*
 * Turns a tween's linear progress into an eased fraction with closed-form formulas picked by a
 * switch. Evaluate answers both ends itself before the switch, so the formulas see only t strictly
 * between 0 and 1. The three bounce curves are all built from OutBounce. Nothing is stored between
 * calls.
 */
#include "engine/tween/ease.h"
#include "engine/core/det_math.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  // The formulas do not all land on 1 by themselves: at t = 1 OutElastic would give about 1.0005.
  if (t >= 1.0f) return 1.0f;
  constexpr float c1 = BackOvershoot;
  constexpr float c2 = c1 * 1.525f;
  // One more than c1, so that InBack arrives at c3 - c1 = 1.
  constexpr float c3 = c1 + 1.0f;
  constexpr float c4 = 2.0f * kPi / 3.0f;
  constexpr float c5 = 2.0f * kPi / 4.5f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - det::Cos(t * kPi / 2.0f);
    case Ease::OutSine: return det::Sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(det::Cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // The two halves must meet: at t = 0.5 both give 0.5.
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - det::Pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - det::Pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - det::Pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    // t - 1 is negative here, so det::Pow must keep the sign of the cube: t = 0.5 gives 1 - 0.338
    // + 0.425 = 1.088.
    case Ease::OutBack: return 1.0f + c3 * det::Pow(t - 1.0f, 3.0f) + c1 * det::Pow(t - 1.0f, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (det::Pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                      : (det::Pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) +
                         2.0f) /
                            2.0f;
    case Ease::InElastic:
      return -det::Pow(2.0f, 10.0f * t - 10.0f) * det::Sin((t * 10.0f - 10.75f) * c4);
    case Ease::OutElastic:
      return det::Pow(2.0f, -10.0f * t) * det::Sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    case Ease::InOutElastic:
      return t < 0.5f
                 ? -(det::Pow(2.0f, 20.0f * t - 10.0f) * det::Sin((20.0f * t - 11.125f) * c5)) /
                       2.0f
                 : (det::Pow(2.0f, -20.0f * t + 10.0f) * det::Sin((20.0f * t - 11.125f) * c5)) /
                           2.0f +
                       1.0f;
    // OutBounce run backwards and turned upside down.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value outside the enumerators, which then moves linearly.
  return t;
}

const char* Easing::Name(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
  }
  return "?";
}

}  // namespace engine
