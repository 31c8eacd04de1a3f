/*
 * Runs coroutine tasks in steps. Start takes over a coroutine frame and runs it to its first
 * suspension, where an awaitable records in the TaskState what to wait for; ResumeDue later checks
 * that record and resumes the innermost coroutine. Nested tasks share one TaskState, whose current
 * handle moves down on co_await and back up when a child ends. Stopping only sets a flag, and
 * Collect destroys the frame afterwards.
 */
#include "engine/core/task.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

TaskState::~TaskState() {
  if (root) root.destroy();
}

// The child shares the parent's state, so a wait inside it parks the whole task: if A awaits B and
// B waits a second, current is B and A stays suspended.
std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<TaskPromise> parent) noexcept {
  TaskState* st = parent.promise().state;
  h_.promise().state = st;
  h_.promise().continuation = parent;
  if (st) st->current = h_;
  return h_;  // run the child's first step now
}

// A finished child hands control straight to its awaiting parent within the same step. A root has
// no continuation, so the no-op handle returns control to RunStep.
std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<TaskPromise> h) noexcept {
  TaskPromise& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

void WaitSeconds::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
  TaskState* st = h.promise().state;
  st->wait = TaskState::Wait::Time;
  st->wakeTime = Time::timeAsDouble() + static_cast<double>(seconds);
  st->wakeFrame = Time::frameCount() + 1;  // a wait always lasts until a later frame
}

void WaitNextFrame::await_suspend(std::coroutine_handle<TaskPromise> h) const noexcept {
  TaskState* st = h.promise().state;
  st->wait = TaskState::Wait::Frame;
  st->wakeFrame = Time::frameCount() + 1;
}

void WaitCondition::await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
  TaskState* st = h.promise().state;
  st->wait = TaskState::Wait::Until;
  st->until = std::move(pred);
  st->wakeFrame = Time::frameCount() + 1;
}

TaskScheduler::~TaskScheduler() { Clear(); }

// Ownership of the frame passes from the Task to the TaskState. An empty task gives a null handle,
// and a task that never suspends comes back already finished.
TaskHandle TaskScheduler::Start(Component* owner, Task task) {
  auto h = task.release();
  if (!h) return nullptr;
  auto st = std::make_shared<TaskState>();
  st->owner = Ref<Component>(owner);
  st->root = h;
  st->current = h;
  h.promise().state = st.get();
  tasks_.push_back(st);
  RunStep(st);
  return st;
}

void TaskScheduler::RunStep(const TaskHandle& st) {
  // Cleared before resuming because the step itself records the next wait.
  st->wait = TaskState::Wait::None;
  st->until = nullptr;
  st->running = true;
  st->current.resume();
  st->running = false;
  if (st->root.done()) st->finished = true;
}

void TaskScheduler::Stop(const TaskHandle& h) {
  if (h) h->stopped = true;
}

void TaskScheduler::StopAllOf(const Component* owner) {
  // Compares the raw pointer, since get() reads as null once the owner is destroyed.
  for (auto& t : tasks_)
    if (t->owner.raw() == owner) t->stopped = true;
}

void TaskScheduler::ResumeDue(double now, uint64_t frame) {
  // Tolerance for the float sums of a virtual clock: 60 frames of 1/60 s make one second.
  constexpr double kEps = 1e-5;
  // A step may start tasks and grow tasks_, hence the index loop and the copied handle. Newcomers
  // lie past n and have already run their first step.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    TaskHandle t = tasks_[i];
    if (t->finished || t->stopped) continue;
    Component* owner = t->owner.get();
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
      t->stopped = true;
      continue;
    }
    bool due = false;
    switch (t->wait) {
      case TaskState::Wait::None: due = true; break;
      case TaskState::Wait::Frame: due = frame >= t->wakeFrame; break;
      case TaskState::Wait::Time: due = frame >= t->wakeFrame && now + kEps >= t->wakeTime; break;
      case TaskState::Wait::Until: due = frame >= t->wakeFrame && (!t->until || t->until()); break;
    }
    if (due) RunStep(t);
  }
  Collect();
}

// Ended tasks give up their coroutine frames at once: a frame may hold the very handle that
// refers to it (a timed action keeps itself alive that way), and only this breaks the cycle.
static void ReleaseFrame(TaskState& t) {
  if (t.root && !t.running) {
    // Root is emptied before the destroy so that ~TaskState cannot destroy the frame again.
    auto root = std::exchange(t.root, {});
    t.current = {};
    root.destroy();
  }
}

void TaskScheduler::Collect() {
  // These copies keep the states alive past the erase, so frames are destroyed once tasks_ is no
  // longer being changed.
  std::vector<TaskHandle> ended;
  for (auto& t : tasks_)
    if ((t->finished || t->stopped) && !t->running) ended.push_back(t);
  if (ended.empty()) return;
  tasks_.erase(std::remove_if(
                   tasks_.begin(), tasks_.end(),
                   [](const TaskHandle& t) { return (t->finished || t->stopped) && !t->running; }),
               tasks_.end());
  for (auto& t : ended) ReleaseFrame(*t);
}

void TaskScheduler::Clear() {
  auto all = std::move(tasks_);
  tasks_.clear();
  for (auto& t : all) {
    t->stopped = true;
    ReleaseFrame(*t);
  }
}

size_t TaskScheduler::activeCount() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const TaskHandle& t) {
    return !t->finished && !t->stopped;
  }));
}

}  // namespace engine
