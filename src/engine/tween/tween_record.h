#pragma once
// The pooled state of one tween or sequence, owned by TweenSystem. Handles (Tween, Sequence)
// find a record by index and generation; a record's generation changes the moment it is killed
// or completes, so every old handle reads as inactive from then on.
//
// Internal to the tween module: game code uses the handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_value.h"

namespace engine {

// One entry of a sequence's timeline: a child tween (or sequence), or a callback.
struct SequenceItem {
  double start = 0.0;  // seconds from the sequence's start (after its delay)
  uint32_t index = 0;  // child record
  uint32_t generation = 0;
  bool isCallback = false;
  bool done = false;
  std::function<void()> callback;
};

struct SequenceData {
  std::vector<SequenceItem> items;  // kept sorted by start; equal starts in insertion order
  double lastStart = 0.0;           // where a Join goes
  size_t remaining = 0;             // items not done yet
};

struct TweenRecord {
  uint32_t generation = 1;
  bool alive = false;    // in use: neither killed nor completed
  bool started = false;  // the delay is over and the start value has been read
  bool paused = false;
  bool hasTarget = false;
  int32_t parent = -1;  // the sequence that drives this record; -1: driven by the system
  uint64_t createdFrame = 0;
  double elapsed = 0.0;   // seconds on the game clock since it began, delay included
  double delay = 0.0;     // seconds
  double duration = 0.0;  // seconds; for a sequence, the end of its last item or interval
  Ease ease = Ease::OutQuad;
  Ref<Object> target;
  std::unique_ptr<TweenValue> value;       // empty for sequences and pure timers
  std::unique_ptr<SequenceData> sequence;  // set for sequences
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};

}  // namespace engine
