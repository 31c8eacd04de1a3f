#pragma once
// The engine's random numbers: uniform ranges and rotations for what a scene chooses freely (a
// piece's orientation as it drops, the background colour, the theme, which win decoration
// shows). Seeded from the clock unless Seed is called (--seed), so that a seeded run with a fixed
// --dt repeats exactly. Orders of things (the drop order, the random level order) are shuffled
// by RandomUtils (utils/random_utils.h) over a generator of its own, so that drawing one more
// number here never changes which piece drops when.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed) { Gen().seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive] (24 random bits; the top only by rounding).
  static float Range(float minInclusive, float maxInclusive);
  static float value() { return Range(0.0f, 1.0f); }
  // A uniformly distributed orientation.
  static glm::quat rotation();
  static std::mt19937_64& Gen();
};

}  // namespace engine
