#pragma once
// The frame clock as game code reads it. The Engine writes it once per frame.
// Times are seconds; deltaTime is 0 in the frame before the first and never negative.

#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime() { return delta_; }
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static uint64_t frameCount() { return frame_; }
  static constexpr float fixedDeltaTime = 0.02f;  // physics step, seconds

 private:
  friend class Engine;
  static inline float delta_ = 0.0f;
  static inline double time_ = 0.0;
  static inline uint64_t frame_ = 0;
};

}  // namespace engine
