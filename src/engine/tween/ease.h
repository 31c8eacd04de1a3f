#pragma once
// Easing curves for tweens: map a tween's linear progress (0..1) to the eased fraction of the
// way from its start value to its end value. The Back and Elastic curves leave 0..1 on the way
// (overshoot); every curve is exactly 0 at 0 and exactly 1 at 1.
//
// Pure functions of one float; no state, no engine dependency.

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,   // pulls back before leaving
  OutBack,  // overshoots the end before settling
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

class Easing {
 public:
  // The overshoot of the Back curves: about 10% past the end value.
  static constexpr float BackOvershoot = 1.70158f;

  // `t` is clamped to 0..1.
  static float Evaluate(Ease ease, float t);
  static const char* Name(Ease ease);
};

}  // namespace engine
