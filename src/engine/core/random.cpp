#include "engine/core/random.h"
#include "engine/core/det_math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

std::mt19937_64& Random::Gen() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

// The standard library's distributions are free to differ between implementations (the
// desktop's libstdc++ and the browser's libc++ do): these are written out so that a seed gives
// the same numbers in every build. The generator's own output is fixed by the standard.
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  const uint64_t reject = (0 - span) % span;  // 2^64 mod span: the low values that would bias
  uint64_t x = Gen()();
  while (x < reject) x = Gen()();
  return static_cast<int>(lo + static_cast<int64_t>(x % span));
}

float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  const float u = static_cast<float>(Gen()() >> 40) * 0x1p-24f;  // 24 bits: [0, 1)
  return std::min(lo + (hi - lo) * u, hi);
}

glm::quat Random::rotation() {
  // Shoemake's uniform random unit quaternion.
  const float u1 = Range(0.0f, 1.0f), u2 = Range(0.0f, 1.0f), u3 = Range(0.0f, 1.0f);
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  const float t2 = glm::two_pi<float>() * u2, t3 = glm::two_pi<float>() * u3;
  return glm::normalize(
      glm::quat(b * det::Cos(t3), a * det::Sin(t2), a * det::Cos(t2), b * det::Sin(t3)));
}

}  // namespace engine
