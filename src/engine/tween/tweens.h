#pragma once
// Making tweens: a generic tween of any value reached through a getter and a setter, a tween
// of a plain number, and shortcuts for Transforms. Every factory answers a Tween handle
// (tween.h) that is already running: it first moves in the next frame, with Ease::OutQuad
// unless SetEase says otherwise, and values are never snapped to whole units.
//
//   // A canvas group's opacity, bound to the group so a destroyed group ends the tween:
//   Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, 0.3f)
//       .SetTarget(g)
//       .OnComplete(onComplete);
//   // An anchored position (glm::vec2), a colour (glm::vec4 RGBA) or any glm::vec3 likewise.
//   Tweens::DOLocalRotate(pivot, {x, y + 45.0f, z}, 0.15f).OnComplete([this] { isDoingRotate =
//   false; }); Tweens::DOVirtualFloat(0.0f, 1.0f, 0.15f, [=](float t) { track->color =
//   glm::mix(from, to, t); })
//       .SetEase(Ease::InOutSine);
//
// Lifetime: the Transform shortcuts are bound to the transform's GameObject. A getter/setter
// tween that reaches into a scene object must be bound with SetTarget (the setter is never
// called once the target is gone); an unbound tween runs until it ends or is killed, across
// scene loads. Needs a TweenSystem registered with the engine; without one every factory logs
// an error and answers a null handle.

#include <functional>
#include <memory>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"

namespace engine {

class Transform;
class TweenValue;

class Tweens {
 public:
  // From the getter's value when the tween starts moving to `endValue`. T is float, glm::vec2,
  // glm::vec3 or glm::vec4 (colours), taken from `endValue`.
  template <class T>
  static Tween To(std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);
  // A number from `from` to `to`, handed to `onUpdate` at every update (the last one is `to`).
  static Tween DOVirtualFloat(float from, float to, float duration,
                              std::function<void(float)> onUpdate);
  // Nothing moves; `callback` runs once `seconds` have passed (game clock).
  static Tween DelayedCall(float seconds, std::function<void()> callback);

  // Transform shortcuts. Positions in world or local units, angles in degrees (Euler, applied
  // Z, X, then Y); rotations take the shortest way from the current rotation to the target.
  static Tween DOMove(Transform* t, glm::vec3 worldPosition, float duration);
  static Tween DOLocalMove(Transform* t, glm::vec3 localPosition, float duration);
  // One axis only: the other two keep whatever they hold at each update.
  static Tween DOLocalMoveX(Transform* t, float x, float duration);
  static Tween DOLocalMoveY(Transform* t, float y, float duration);
  static Tween DOLocalMoveZ(Transform* t, float z, float duration);
  static Tween DORotate(Transform* t, glm::vec3 worldEulerDegrees, float duration);
  static Tween DOLocalRotate(Transform* t, glm::vec3 localEulerDegrees, float duration);
  static Tween DOLocalRotateQuaternion(Transform* t, glm::quat localRotation, float duration);
  static Tween DOScale(Transform* t, glm::vec3 localScale, float duration);
  static Tween DOScale(Transform* t, float uniformScale, float duration);

 private:
  static Tween Make(std::unique_ptr<TweenValue> value, float duration, const char* factory);
  static Tween OnTransform(Transform* t, std::unique_ptr<TweenValue> value, float duration,
                           const char* factory);
  template <int Axis>
  static Tween LocalAxis(Transform* t, float value, float duration, const char* factory);
  template <class T>
  static constexpr bool kSupported = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                                     std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;
  template <class T>
  static Tween MakeTo(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                      float duration);
};

template <class T>
Tween Tweens::To(std::type_identity_t<std::function<T()>> getter,
                 std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
  static_assert(kSupported<T>, "Tweens::To animates float, glm::vec2, glm::vec3 or glm::vec4");
  return MakeTo<T>(std::move(getter), std::move(setter), endValue, duration);
}

extern template Tween Tweens::MakeTo<float>(std::function<float()>, std::function<void(float)>,
                                            float, float);
extern template Tween Tweens::MakeTo<glm::vec2>(std::function<glm::vec2()>,
                                                std::function<void(glm::vec2)>, glm::vec2, float);
extern template Tween Tweens::MakeTo<glm::vec3>(std::function<glm::vec3()>,
                                                std::function<void(glm::vec3)>, glm::vec3, float);
extern template Tween Tweens::MakeTo<glm::vec4>(std::function<glm::vec4()>,
                                                std::function<void(glm::vec4)>, glm::vec4, float);

}  // namespace engine
