/*
 * Runs delayed, per-frame, repeated and conditional callbacks as engine tasks on an owner
 * component. Each public starter passes shared_from_this into its coroutine, so the handle must be
 * owned by a shared_ptr. Callbacks go through DoAction, which stays silent once the owner is gone
 * or Stop has emptied the task handle.
 */
#include "utils/coroutine_action.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

using engine::Task;

void CoroutineAction::StartRoutine(Task task) {
  engine::Component* owner = monoBehaviour.get();
  // An owner that is inactive in the hierarchy gets no task at all, and the action is dropped
  // rather than kept for later.
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) return;
  engine::TaskHandle h = owner->StartTask(std::move(task));
  if (h) coroutine = std::move(h);
}

void CoroutineAction::Delay(float seconds, Action action) {
  if (!monoBehaviour) return;
  StartRoutine(DelayCoroutine(shared_from_this(), seconds, std::move(action)));
}

void CoroutineAction::Lerp(float seconds, ActionOf<float> func) {
  if (!monoBehaviour) return;
  StartRoutine(LerpCoroutine(shared_from_this(), seconds, std::move(func)));
}

void CoroutineAction::Repeat(float seconds, Action action) {
  if (!monoBehaviour) return;
  StartRoutine(RepeatCoroutine(shared_from_this(), seconds, std::move(action)));
}

void CoroutineAction::WaitUntil(std::function<bool()> condition, Action action) {
  if (!monoBehaviour) return;
  StartRoutine(WaitUntilCoroutine(shared_from_this(), std::move(condition), std::move(action)));
}

void CoroutineAction::Stop() {
  engine::Component* owner = monoBehaviour.get();
  if (!owner || !coroutine) return;
  owner->StopTask(coroutine);
  coroutine.reset();
}

void CoroutineAction::DoAction(const Action& action) const {
  if (monoBehaviour && action && coroutine) action();
}

Task CoroutineAction::DelayCoroutine(Self self, float seconds, Action action) {
  co_await engine::Wait(seconds);
  self->DoAction(action);
}

Task CoroutineAction::LerpCoroutine(Self self, float seconds, ActionOf<float> func) {
  float t = 0.0f;
  self->DoAction(func, 0.0f);
  // Leaves before the division below, so a zero length never gives an infinite speed.
  if (seconds <= 0.0f) co_return;
  const float speed = 1.0f / seconds;
  if (!self->monoBehaviour) co_return;
  // Waits before adding time, so the frame in which the task started does not count towards the
  // progress.
  co_await engine::NextFrame();
  for (;;) {
    // With seconds at 0.5 the speed is 2, and a frame of 0.1 s adds 0.2.
    t += speed * engine::Time::deltaTime();
    if (t >= 1.0f) {
      // The last call gets exactly 1, however far the final frame overshoots.
      t = 1.0f;
      self->DoAction(func, 1.0f);
      co_return;
    }
    self->DoAction(func, t);
    if (!self->monoBehaviour) co_return;
    co_await engine::NextFrame();
  }
}

Task CoroutineAction::RepeatCoroutine(Self self, float seconds, Action action) {
  for (;;) {
    if (!self->monoBehaviour) co_return;
    // On a fresh handle the first turn's call is skipped, since coroutine is still empty, so the
    // action first runs after one interval.
    self->DoAction(action);
    co_await engine::Wait(seconds);
  }
}

Task CoroutineAction::WaitUntilCoroutine(Self self, std::function<bool()> condition,
                                         Action action) {
  for (;;) {
    // The owner is tested first, so the condition is not called once the owner has gone; DoAction
    // then does nothing and the task ends.
    if (!self->monoBehaviour || condition()) {
      self->DoAction(action);
      co_return;
    }
    co_await engine::NextFrame();
  }
}
