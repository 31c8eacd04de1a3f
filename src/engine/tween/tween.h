#pragma once
// A handle to one running tween (or sequence, see sequence.h). Handles are small values made of
// an index and a generation into TweenSystem's pool; copying one does not copy the tween. A
// default-made handle is null: every call on it, or on a handle whose tween has completed or
// been killed, does nothing and answers "not active". Building tweens: tweens.h.
//
//   Tween t = Tweens::DOLocalMoveY(piece->transform(), 2.0f, 0.3f)
//                 .SetEase(Ease::OutBack)
//                 .OnComplete([this] { isTweening = false; });
//   ...
//   t.Kill();  // stops where it is; no callback
//
// Setters return the handle so they chain; set everything in the frame the tween is made.
// Depends on TweenSystem being registered with the engine.

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine {

class Object;
struct TweenRecord;

class Tween {
 public:
  Tween() = default;  // null

  Tween SetEase(Ease ease) const;       // default Ease::OutQuad; ignored by sequences
  Tween SetDelay(float seconds) const;  // before the tween starts moving; negative means 0
  // Called once, after the end value has been written (after the last OnUpdate).
  Tween OnComplete(std::function<void()> callback) const;
  // Called after every update of the value, the final one included.
  Tween OnUpdate(std::function<void()> callback) const;
  // Binds the tween's life to `target`: once the target reads as destroyed the tween dies
  // quietly, with no further value writes and no callbacks. Transform shortcuts bind their
  // GameObject already. nullptr unbinds.
  Tween SetTarget(const Object* target) const;
  Tween Pause() const;  // keeps its place; the game clock no longer moves it
  Tween Play() const;   // resumes a paused tween

  // Ends the tween. With `complete`, first jumps to the end as Complete does.
  void Kill(bool complete = false) const;
  // Writes the end value (for a sequence: completes every remaining child and callback in
  // order), calls OnUpdate and OnComplete, and ends the tween.
  void Complete() const;

  bool IsNull() const { return generation_ == 0; }  // never referred to a tween
  bool IsActive() const;                            // neither completed nor killed
  bool IsPlaying() const;                           // active and not paused
  float Duration() const;                           // seconds without the delay; 0 when inactive

  friend bool operator==(const Tween& a, const Tween& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_ && a.system_ == b.system_;
  }

 protected:
  friend class TweenSystem;
  Tween(uint32_t index, uint32_t generation, uint32_t system)
      : index_(index), generation_(generation), system_(system) {}
  TweenRecord* Record() const;  // null unless active

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
  uint32_t system_ = 0;
};

}  // namespace engine
