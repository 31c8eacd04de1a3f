#pragma once
// Per-phase frame timings for --stats: fixed-size histograms, so that recording a frame never
// allocates. Resolution 10 µs up to 200 ms; longer frames count in the last bucket.
//
// Besides the frame's phases, two derived rows, one sample a frame:
//   PhysicsStep — time spent inside the physics library's own step (Bullet's stepSimulation),
//                 charged by the physics system with Charge() while the frame runs;
//   GameWork    — the frame minus PhysicsStep, Render and Present: the engine's and the game's
//                 own CPU work, which the frame budget is set against.

#include <array>
#include <cstdint>
#include <string>

namespace engine {

enum class Phase {
  Events,
  Physics,
  Input,
  Start,
  Update,
  Tasks,
  Tweens,
  LateUpdate,
  EndOfFrame,
  Render,
  Present,
  Frame,
  PhysicsStep,
  GameWork,
  Count
};
const char* PhaseName(Phase p);

class FrameHistogram {
 public:
  static constexpr int kBuckets = 20000;
  static constexpr double kBucketSeconds = 1e-5;
  void Add(double seconds);
  double Percentile(double p) const;  // seconds
  double Max() const { return max_; }
  uint64_t count() const { return count_; }

 private:
  std::array<uint32_t, kBuckets> buckets_{};
  uint64_t count_ = 0;
  double max_ = 0.0;
};

struct FrameProfile {
  std::array<FrameHistogram, static_cast<size_t>(Phase::Count)> phases;
  FrameHistogram& operator[](Phase p) { return phases[static_cast<size_t>(p)]; }
  const FrameHistogram& operator[](Phase p) const { return phases[static_cast<size_t>(p)]; }

  // Adds time to a row of the frame that is running (recorded when the frame ends).
  void Charge(Phase p, double seconds) { charged[static_cast<size_t>(p)] += seconds; }
  // Seconds of each phase in the frame that is running or last ran (for the derived rows).
  std::array<double, static_cast<size_t>(Phase::Count)> charged{};
  std::array<double, static_cast<size_t>(Phase::Count)> current{};
};

}  // namespace engine
