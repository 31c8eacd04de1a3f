#pragma once
// The one shuffle of the game (Fisher-Yates from the end) over one shared generator, used for the
// drop order and the random level order, and for nothing else: single numbers and rotations
// come from engine::Random (engine/core/random.h). Two generators keep a seeded run's orders
// apart from the draws around them. The generator starts from an unpredictable seed; Seed()
// (from --seed, with engine::Random) makes runs repeatable.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class RandomUtils {
 public:
  static std::mt19937& rng() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
  }
  static void Seed(uint32_t seed) { rng().seed(seed); }

  // Uniform in [0, n), written out: std::uniform_int_distribution differs between standard
  // libraries, and the shuffled order must be the same in every build for the same seed.
  static uint32_t Below(uint32_t n) {
    const uint32_t reject = (0u - n) % n;  // 2^32 mod n: the low values that would bias
    uint32_t x = rng()();
    while (x < reject) x = rng()();
    return x % n;
  }

  template <class T>
  static void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      const size_t k = Below(static_cast<uint32_t>(n));
      --n;
      std::swap(list[k], list[n]);
    }
  }
};
