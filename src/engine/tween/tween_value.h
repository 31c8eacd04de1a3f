#pragma once
// What a tween animates: reads its start value when it starts moving, writes eased in-between
// values, and writes the exact end value on completion. LerpValue covers floats, 2D/3D vectors
// and colours (glm::vec4 RGBA) through a getter and a setter; RotationValue (rotation_value.h)
// covers quaternions.
//
// Internal to the tween module: game code builds tweens through Tweens (tweens.h). The setter is
// only ever called by TweenSystem after it has checked that the tween's target still exists.

#include <functional>
#include <utility>

namespace engine {

class TweenValue {
 public:
  virtual ~TweenValue() = default;
  virtual void Capture() = 0;           // the start value, read when the tween starts moving
  virtual void Apply(float eased) = 0;  // start + (end - start) × eased; eased may leave 0..1
  virtual void ApplyEnd() = 0;          // exactly the end value
};

template <class T>
class LerpValue final : public TweenValue {
 public:
  // From the getter's value at the start to `end`.
  LerpValue(std::function<T()> getter, std::function<void(T)> setter, T end)
      : get_(std::move(getter)), set_(std::move(setter)), start_(end), end_(end) {}
  // From a fixed `start` to `end` (the getter is not needed).
  LerpValue(T start, T end, std::function<void(T)> setter)
      : set_(std::move(setter)), start_(start), end_(end) {}

  void Capture() override {
    if (get_) start_ = get_();
  }
  void Apply(float eased) override {
    if (set_) set_(start_ + (end_ - start_) * eased);
  }
  void ApplyEnd() override {
    if (set_) set_(end_);
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_;
  T end_;
};

}  // namespace engine
