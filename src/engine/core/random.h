#pragma once
// The platform's random numbers and rotations. Seeded from the clock unless Seed is called
// (--seed), so that a seeded run with a fixed --dt repeats exactly.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed) { Gen().seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value() { return Range(0.0f, 1.0f); }
  // A uniformly distributed orientation.
  static glm::quat rotation();
  static std::mt19937_64& Gen();
};

}  // namespace engine
