#pragma once
// Starts a timed action on an owner component with a fresh handle and returns the handle.
// Everything runs on the main thread, in the engine's task phase.

#include <memory>

#include "utils/coroutine_action.h"

class CoroutineUtils {
 public:
  static std::shared_ptr<CoroutineAction> Delay(engine::Component* monoBehaviour, float seconds,
                                                Action action);
  static std::shared_ptr<CoroutineAction> Lerp(engine::Component* monoBehaviour, float seconds,
                                               ActionOf<float> func);
  static std::shared_ptr<CoroutineAction> Repeat(engine::Component* monoBehaviour, float seconds,
                                                 Action action);
  static std::shared_ptr<CoroutineAction> WaitUntil(engine::Component* monoBehaviour,
                                                    std::function<bool()> condition, Action action);
};
