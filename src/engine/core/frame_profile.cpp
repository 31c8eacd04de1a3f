/*
 * Sorts frame times into fixed buckets and answers percentiles by counting through them, so a
 * result is exact only to a bucket's width.
 */
#include "engine/core/frame_profile.h"

#include <algorithm>

namespace engine {

const char* PhaseName(Phase p) {
  switch (p) {
    case Phase::Events: return "events";
    case Phase::Physics: return "physics";
    case Phase::Input: return "input";
    case Phase::Start: return "start";
    case Phase::Update: return "update";
    case Phase::Tasks: return "tasks";
    case Phase::Tweens: return "tweens";
    case Phase::LateUpdate: return "late_update";
    case Phase::EndOfFrame: return "end_of_frame";
    case Phase::Render: return "render";
    case Phase::Present: return "present";
    case Phase::Frame: return "frame";
    case Phase::PhysicsStep: return "physics_step";
    case Phase::GameWork: return "game_work";
    case Phase::Count: break;
  }
  return "?";
}

// The division truncates: 0.000234 s lands in bucket 23. Negative times go to bucket 0, while max_
// keeps the unrounded value.
void FrameHistogram::Add(double s) {
  int b = static_cast<int>(s / kBucketSeconds);
  b = std::clamp(b, 0, kBuckets - 1);
  ++buckets_[static_cast<size_t>(b)];
  ++count_;
  max_ = std::max(max_, s);
}

double FrameHistogram::Percentile(double p) const {
  if (count_ == 0) return 0.0;
  // Rank of the wanted sample, from 1: with 100 samples, p = 95 gives 94 + 1 = 95.
  const uint64_t target = static_cast<uint64_t>(p / 100.0 * static_cast<double>(count_ - 1)) + 1;
  uint64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[static_cast<size_t>(i)];
    // The bucket's upper edge, capped so that no percentile exceeds the longest frame.
    if (seen >= target) return std::min((i + 1) * kBucketSeconds, max_);
  }
  return max_;
}

}  // namespace engine
