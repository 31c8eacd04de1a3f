// What the same-everywhere transcendentals cost against the C library's: one call over a
// spread of the game's arguments (angles of a few turns, an ease's [0, 1]).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/det_math.h"

namespace {

std::vector<float> Angles() {
  std::vector<float> a(1024);
  for (size_t i = 0; i < a.size(); ++i) a[i] = (static_cast<float>(i) - 512.0f) * 0.031f;
  return a;
}

template <float (*F)(float)>
void Unary(benchmark::State& state) {
  const std::vector<float> a = Angles();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(a[i]));
    i = (i + 1) & 1023;
  }
}

float LibSin(float x) { return std::sin(x); }
float OurSin(float x) { return engine::det::Sin(x); }
float LibAcos(float x) { return std::acos(x * 0.06f); }
float OurAcos(float x) { return engine::det::Acos(x * 0.06f); }
float LibPow(float x) { return std::pow(std::fabs(x) * 0.06f, 3.0f); }
float OurPow(float x) { return engine::det::Pow(std::fabs(x) * 0.06f, 3.0f); }

BENCHMARK(Unary<LibSin>)->Name("DetMath/sin/libm");
BENCHMARK(Unary<OurSin>)->Name("DetMath/sin/ours");
BENCHMARK(Unary<LibAcos>)->Name("DetMath/acos/libm");
BENCHMARK(Unary<OurAcos>)->Name("DetMath/acos/ours");
BENCHMARK(Unary<LibPow>)->Name("DetMath/pow/libm");
BENCHMARK(Unary<OurPow>)->Name("DetMath/pow/ours");

}  // namespace
