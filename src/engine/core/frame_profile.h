#pragma once
// Per-phase frame timings for --stats: fixed-size histograms, so that recording a frame never
// allocates. Resolution 10 µs up to 200 ms; longer frames count in the last bucket.

#include <array>
#include <cstdint>
#include <string>

namespace engine {

enum class Phase { Events, Physics, Input, Start, Update, Tasks, Tweens, LateUpdate, EndOfFrame, Render, Present, Frame, Count };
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
};

}  // namespace engine
