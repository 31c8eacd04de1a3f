#pragma once
// A handle to one timed action running on an owner component: call once after a delay, every
// frame with progress from 0 to 1, at a fixed interval for ever, or once a condition holds.
//
// The task's first step runs inside the start call, and the handle stores the task only after
// that, so a callback that falls due in the first step is skipped on a fresh handle. The running
// task keeps its handle alive (shared ownership) until it ends.

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "utils/action_utils.h"

class CoroutineAction : public std::enable_shared_from_this<CoroutineAction> {
 public:
  explicit CoroutineAction(engine::Component* owner) : monoBehaviour(owner) {}

  engine::Ref<engine::Component> monoBehaviour;  // set at construction, never changed
  engine::TaskHandle coroutine;                  // the task this handle started last

  void Delay(float seconds, Action action);
  void Lerp(float seconds, ActionOf<float> func);
  void Repeat(float seconds, Action action);
  void WaitUntil(std::function<bool()> condition, Action action);
  void Stop();

  void DoAction(const Action& action) const;
  template <class T>
  void DoAction(const ActionOf<T>& action, T value) const {
    if (monoBehaviour && action && coroutine) action(std::move(value));
  }

 private:
  using Self = std::shared_ptr<CoroutineAction>;
  void StartRoutine(engine::Task task);
  static engine::Task DelayCoroutine(Self self, float seconds, Action action);
  static engine::Task LerpCoroutine(Self self, float seconds, ActionOf<float> func);
  static engine::Task RepeatCoroutine(Self self, float seconds, Action action);
  static engine::Task WaitUntilCoroutine(Self self, std::function<bool()> condition, Action action);
};
