/*
 * Wraps each kind of timed action in a new CoroutineAction, starts it and hands it back so the
 * caller can stop it.
 */
#include "utils/coroutine_utils.h"

std::shared_ptr<CoroutineAction> CoroutineUtils::Delay(engine::Component* owner, float seconds,
                                                       Action action) {
  // Made with make_shared because starting the action calls shared_from_this, which throws on an
  // object no shared_ptr owns.
  auto a = std::make_shared<CoroutineAction>(owner);
  a->Delay(seconds, std::move(action));
  // The caller may drop this, since a running task holds its own share; it comes back non-null
  // even when no task was started.
  return a;
}

std::shared_ptr<CoroutineAction> CoroutineUtils::Lerp(engine::Component* owner, float seconds,
                                                      ActionOf<float> func) {
  auto a = std::make_shared<CoroutineAction>(owner);
  a->Lerp(seconds, std::move(func));
  return a;
}

std::shared_ptr<CoroutineAction> CoroutineUtils::Repeat(engine::Component* owner, float seconds,
                                                        Action action) {
  auto a = std::make_shared<CoroutineAction>(owner);
  a->Repeat(seconds, std::move(action));
  return a;
}

std::shared_ptr<CoroutineAction> CoroutineUtils::WaitUntil(engine::Component* owner,
                                                           std::function<bool()> condition,
                                                           Action action) {
  auto a = std::make_shared<CoroutineAction>(owner);
  a->WaitUntil(std::move(condition), std::move(action));
  return a;
}
