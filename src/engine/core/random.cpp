#include "engine/core/random.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

std::mt19937_64& Random::Gen() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(Gen());
}

float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(Gen());
}

glm::quat Random::rotation() {
  // Shoemake's uniform random unit quaternion.
  const float u1 = Range(0.0f, 1.0f), u2 = Range(0.0f, 1.0f), u3 = Range(0.0f, 1.0f);
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  const float t2 = glm::two_pi<float>() * u2, t3 = glm::two_pi<float>() * u3;
  return glm::normalize(
      glm::quat(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2), b * std::sin(t3)));
}

}  // namespace engine
