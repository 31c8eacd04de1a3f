#pragma once
// A timeline of tweens, pauses and callbacks that plays as one tween. Children are driven by
// the sequence, not by the system, from the frame the sequence starts; their own delays count
// inside their slot. A sequence is built in the frame it is created: once it has started
// moving it can no longer be changed. Configure a tween (delay, duration) before adding it: its
// slot is measured when it is added. The sequence's own timeline is linear (SetEase is ignored).
//
//   sequence = Sequence::Create()
//                  .Append(Tweens::To(getAlpha, setAlpha, 1.0f, 0.3f))  // 0 .. 0.3 s
//                  .AppendInterval(0.15f)                               // .. 0.45 s
//                  .AppendCallback([this] { StartBlinking(); });        // at 0.45 s
//   ...
//   sequence.Kill();  // kills every child without completing it; no callback runs
//
// Depends on TweenSystem; a sequence that cannot be made (no TweenSystem) is null.

#include <functional>

#include "engine/tween/tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;  // null
  static Sequence Create();

  // After everything added so far.
  Sequence Append(const Tween& tween) const;
  // At the same start as the item added last (a tween, a pause or a callback).
  Sequence Join(const Tween& tween) const;
  // At `atSeconds` from the sequence's start; may lengthen the sequence.
  Sequence Insert(float atSeconds, const Tween& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> callback) const;
  Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;

  // As in Tween, returning the sequence so that building can go on.
  Sequence SetDelay(float seconds) const;
  Sequence OnComplete(std::function<void()> callback) const;
  Sequence OnUpdate(std::function<void()> callback) const;
  Sequence SetTarget(const Object* target) const;

 private:
  friend class TweenSystem;
  Sequence(uint32_t index, uint32_t generation, uint32_t system)
      : Tween(index, generation, system) {}
  // Adds a child at `at` (negative: after everything); false if it could not be added.
  bool Add(double at, const Tween& tween, const char* operation) const;
  bool AddCallback(double at, std::function<void()> callback, const char* operation) const;
};

}  // namespace engine
