#pragma once
// The tween engine: a pool of tween records that the frame loop advances in its tween phase
// (after the resumed tasks, before the LateUpdates), by the frame's delta on the game clock.
//
// Timing, which the game relies on:
// - A tween made in frame N (or between frame N and N+1) first moves in the tween phase of
//   frame N+1, so it measures time from the moment of the call: a tween of D seconds completes
//   in the first frame at or after D seconds from the call (0.15 s at 1/60 s a frame: the
//   ninth frame). A duration of 0 completes in the first update.
// - Delays, sequence pauses and sequence slots carry over the part of a frame that overshoots
//   them, so a timeline never drifts by frame boundaries.
// - On completion the end value is written exactly, then OnUpdate, then OnComplete, once.
// - Callbacks may make, kill or complete tweens (their own included); a tween made in a
//   callback first moves in the next frame. Storage of ended tweens is reused only after the
//   tween phase, so no callback ever runs on a recycled record.
// - A tween bound to a target (SetTarget, or any Transform shortcut) dies quietly as soon as
//   the target reads as destroyed. Tweens ignore activation: a tween of an inactive object runs.
// - Running tweens cost no allocation per frame; making one allocates its record's parts.
//
// One TweenSystem at a time (like Engine); register it with engine.AddSystem. It knows nothing
// of rendering, UI or the game.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_record.h"

namespace engine {

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  const char* SystemName() const override { return "Tweens"; }
  void UpdateTweens(float dt) override;

  static TweenSystem* current() { return current_; }

  size_t activeCount() const;  // tweens and sequences neither completed nor killed
  void KillAll(bool complete = false);

 private:
  // The handles and factories reach the pool through these; game code goes through them.
  friend class Tween;
  friend class Sequence;
  friend class Tweens;

  // A new record that animates `value` (may be empty: a timer) over `duration` seconds.
  Tween Create(std::unique_ptr<TweenValue> value, float duration);
  Sequence CreateSequence();
  // The record behind a handle, or null when the handle is null, stale or from another system.
  TweenRecord* Find(const Tween& t);
  void Kill(const Tween& t, bool complete);
  // Puts `child` under `sequence` at `at` seconds (negative: at its end). Logs and answers false
  // when that is not possible.
  bool AddToSequence(const Tween& sequence, double at, const Tween& child, const char* operation);
  bool AddCallbackToSequence(const Tween& sequence, double at, std::function<void()> cb,
                             const char* operation);

  uint32_t Allocate();
  Tween HandleOf(uint32_t index) const;
  bool Still(uint32_t index, uint32_t generation) const;
  bool TargetLost(const TweenRecord& r) const;
  // Moves a record to `time` seconds after its own beginning (delay included).
  void Goto(uint32_t index, double time);
  void GotoSequence(uint32_t index, double local);
  void CallUpdate(uint32_t index);
  void Finish(uint32_t index);
  void Die(uint32_t index);  // no callbacks; children die too
  void Recycle();

  static inline TweenSystem* current_ = nullptr;
  static inline uint32_t nextSerial_ = 1;

  uint32_t serial_;
  std::deque<TweenRecord> records_;  // a deque, so records never move while callbacks add more
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // records driven by the system, in creation order
  std::vector<uint32_t> ended_;   // dead records waiting for the end of the tween phase
  bool inPass_ = false;
};

}  // namespace engine
