/*
 * Builds tweens by wrapping a getter and a setter in a TweenValue and handing it to the current
 * TweenSystem. Every factory ends up in Make, which is the one place that deals with a missing
 * system. The transform factories first reject a null pointer, then go through OnTransform, which
 * ties the tween to the transform's object. MakeTo, DOVirtualFloat and DelayedCall bind no target,
 * so whatever their functions capture must outlive the tween unless the caller binds one or kills
 * it.
 */
#include "engine/tween/tweens.h"

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/rotation_value.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tween_value.h"

namespace engine {
namespace {

bool Check(Transform* t, const char* factory) {
  if (!t) Log::Error("Tweens::{}: the transform is null; no tween made", factory);
  return t != nullptr;
}

}  // namespace

// With no system the value is destroyed on return and the caller gets a null handle, on which
// chained setters do nothing.
Tween Tweens::Make(std::unique_ptr<TweenValue> value, float duration, const char* factory) {
  TweenSystem* s = TweenSystem::current();
  if (!s) {
    Log::Error("Tweens::{}: no TweenSystem is registered with the engine; the tween does not run",
               factory);
    return {};
  }
  return s->Create(std::move(value), duration);
}

// Bound to the transform's object, so the value's raw Transform pointer is only used while that
// object exists.
Tween Tweens::OnTransform(Transform* t, std::unique_ptr<TweenValue> value, float duration,
                          const char* factory) {
  // t is dereferenced even when Make returned a null handle, so callers must have checked it
  // first.
  return Make(std::move(value), duration, factory).SetTarget(t->gameObject());
}

// Reads and writes a single component, so tweens on different axes of one transform can run
// together. DOLocalMove writes all three and would overwrite them.
template <int Axis>
Tween Tweens::LocalAxis(Transform* t, float value, float duration, const char* factory) {
  if (!Check(t, factory)) return {};
  return OnTransform(
      t,
      std::make_unique<LerpValue<float>>([t] { return t->localPosition[Axis]; },
                                         [t](float v) { t->localPosition[Axis] = v; }, value),
      duration, factory);
}

// The getter is not called here but when the tween starts moving, so the start value is the one
// found after any delay.
template <class T>
Tween Tweens::MakeTo(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                     float duration) {
  return Make(std::make_unique<LerpValue<T>>(std::move(getter), std::move(setter), endValue),
              duration, "To");
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new type needs its own line, and must support +, - and multiplication by a
// float for LerpValue.
template Tween Tweens::MakeTo<float>(std::function<float()>, std::function<void(float)>, float,
                                     float);
template Tween Tweens::MakeTo<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>,
                                         glm::vec2, float);
template Tween Tweens::MakeTo<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>,
                                         glm::vec3, float);
template Tween Tweens::MakeTo<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>,
                                         glm::vec4, float);

// Uses the LerpValue constructor without a getter, so Capture leaves `from` untouched. The
// callback is the setter: from 0 to 10 with the default OutQuad, it receives 7.5 at half time and
// exactly `to` at the end.
Tween Tweens::DOVirtualFloat(float from, float to, float duration,
                             std::function<void(float)> onUpdate) {
  return Make(std::make_unique<LerpValue<float>>(from, to, std::move(onUpdate)), duration,
              "DOVirtualFloat");
}

// An empty value makes a pure timer: Goto writes nothing and only waits for the duration. Zero or
// negative seconds fire in the first update rather than inside this call.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
  return Make(nullptr, seconds, "DelayedCall")
      .SetEase(Ease::Linear)
      .OnComplete(std::move(callback));
}

// Start and end both go through position() and SetPosition, unlike DOLocalMove, which uses the
// localPosition field directly.
Tween Tweens::DOMove(Transform* t, glm::vec3 worldPosition, float duration) {
  if (!Check(t, "DOMove")) return {};
  return OnTransform(
      t,
      std::make_unique<LerpValue<glm::vec3>>(
          [t] { return t->position(); }, [t](glm::vec3 p) { t->SetPosition(p); }, worldPosition),
      duration, "DOMove");
}

Tween Tweens::DOLocalMove(Transform* t, glm::vec3 localPosition, float duration) {
  if (!Check(t, "DOLocalMove")) return {};
  return OnTransform(t,
                     std::make_unique<LerpValue<glm::vec3>>(
                         [t] { return t->localPosition; },
                         [t](glm::vec3 p) { t->localPosition = p; }, localPosition),
                     duration, "DOLocalMove");
}

Tween Tweens::DOLocalMoveX(Transform* t, float x, float duration) {
  return LocalAxis<0>(t, x, duration, "DOLocalMoveX");
}
Tween Tweens::DOLocalMoveY(Transform* t, float y, float duration) {
  return LocalAxis<1>(t, y, duration, "DOLocalMoveY");
}
Tween Tweens::DOLocalMoveZ(Transform* t, float z, float duration) {
  return LocalAxis<2>(t, z, duration, "DOLocalMoveZ");
}

// The angles become one quaternion before the tween runs, so whole turns are lost and the short
// way is taken. From 0° to 270° about one axis it turns 90° backwards, and a target of 360° does
// not turn at all.
Tween Tweens::DORotate(Transform* t, glm::vec3 worldEulerDegrees, float duration) {
  if (!Check(t, "DORotate")) return {};
  return OnTransform(t,
                     std::make_unique<RotationValue>([t] { return t->rotation(); },
                                                     [t](glm::quat q) { t->SetRotation(q); },
                                                     Transform::Euler(worldEulerDegrees)),
                     duration, "DORotate");
}

Tween Tweens::DOLocalRotate(Transform* t, glm::vec3 localEulerDegrees, float duration) {
  // Checked here as well as in the function it calls, so that the log names this factory.
  if (!Check(t, "DOLocalRotate")) return {};
  return DOLocalRotateQuaternion(t, Transform::Euler(localEulerDegrees), duration);
}

// Expects a unit quaternion: Slerp takes its dot product as a cosine, and the last update writes
// the value exactly as given.
Tween Tweens::DOLocalRotateQuaternion(Transform* t, glm::quat localRotation, float duration) {
  if (!Check(t, "DOLocalRotateQuaternion")) return {};
  return OnTransform(
      t,
      std::make_unique<RotationValue>([t] { return t->localRotation; },
                                      [t](glm::quat q) { t->localRotation = q; }, localRotation),
      duration, "DOLocalRotate");
}

Tween Tweens::DOScale(Transform* t, glm::vec3 localScale, float duration) {
  if (!Check(t, "DOScale")) return {};
  return OnTransform(
      t,
      std::make_unique<LerpValue<glm::vec3>>([t] { return t->localScale; },
                                             [t](glm::vec3 s) { t->localScale = s; }, localScale),
      duration, "DOScale");
}

// Each component starts from its own current value, so a scale of (1, 2, 1) reaches a uniform one
// only at the end. The null check is left to the other overload.
Tween Tweens::DOScale(Transform* t, float uniformScale, float duration) {
  return DOScale(t, glm::vec3(uniformScale), duration);
}

}  // namespace engine
