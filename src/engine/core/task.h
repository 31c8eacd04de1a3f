#pragma once
// Resumable per-frame tasks on C++20 coroutines, attached to a component.
//
//   Task Blink() { co_await Wait(0.15f); ...; co_await NextFrame(); co_await OtherTask(); }
//   handle = component->StartTask(Blink());
//
// The first step runs inside StartTask. A task resumes only in the engine's task phase, only
// while its owner exists and its object is active; deactivating the object ends its tasks.
// A stop is honoured at the next resumption point; a running step always finishes.
// Write tasks as member functions or free functions taking their arguments by value: a lambda
// with captures must not be a coroutine (its captures die before the task ends).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class TaskPromise;

struct TaskState {
  enum class Wait { None, Time, Frame, Until };
  Ref<Component> owner;
  std::coroutine_handle<TaskPromise> root;
  std::coroutine_handle<TaskPromise> current;  // innermost coroutine to resume
  Wait wait = Wait::None;
  double wakeTime = 0.0;
  uint64_t wakeFrame = 0;
  std::function<bool()> until;
  bool finished = false;
  bool stopped = false;
  bool running = false;
  ~TaskState();
};
using TaskHandle = std::shared_ptr<TaskState>;

class [[nodiscard]] Task {
 public:
  using promise_type = TaskPromise;
  Task() = default;
  explicit Task(std::coroutine_handle<TaskPromise> h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Destroy(); }

  // Awaiting a task runs it as a nested step of the current task and continues when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> parent) noexcept;
  void await_resume() const noexcept {}

  std::coroutine_handle<TaskPromise> release() { return std::exchange(h_, {}); }

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<TaskPromise> h_;
};

class TaskPromise {
 public:
  TaskState* state = nullptr;
  std::coroutine_handle<TaskPromise> continuation;

  Task get_return_object() { return Task(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { std::terminate(); }
};

// Awaitables.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitCondition {
  std::function<bool()> pred;
  bool await_ready() const { return pred && pred(); }
  void await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) { return {seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitCondition WaitUntil(std::function<bool()> pred) { return {std::move(pred)}; }

// Runs every task of every component. Owned by the Engine.
class TaskScheduler {
 public:
  ~TaskScheduler();
  TaskHandle Start(Component* owner, Task task);
  void Stop(const TaskHandle& h);
  void StopAllOf(const Component* owner);
  void ResumeDue(double now, uint64_t frame);
  void Clear();
  size_t activeCount() const;

 private:
  void RunStep(const TaskHandle& h);
  void Collect();
  std::vector<TaskHandle> tasks_;
};

}  // namespace engine
