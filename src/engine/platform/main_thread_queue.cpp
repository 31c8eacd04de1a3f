/*
 * Collects callbacks from worker threads and delayed ones from the main thread, and runs both when
 * the engine calls BeginFrame. Inbox entries cross threads under a mutex; the timed list has no
 * lock and belongs to the main thread. Each poll runs the inbox first, then whatever is due.
 */
#include "engine/platform/main_thread_queue.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

void MainThreadQueue::Inbox::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(std::move(fn));
}

MainThreadQueue::MainThreadQueue() : inbox_(std::make_shared<Inbox>()) {
  if (mainThread_ == std::thread::id{}) mainThread_ = std::this_thread::get_id();
  taken_.reserve(16);
  timed_.reserve(32);
  dueNow_.reserve(16);
}

MainThreadQueue& MainThreadQueue::Get() {
  Engine* e = Engine::current();
  assert(e && "the main-thread queue needs a running engine");
  return Of(*e);
}

MainThreadQueue& MainThreadQueue::Of(Engine& engine) {
  if (auto* q = engine.GetSystem<MainThreadQueue>()) return *q;
  return *engine.AddSystem(std::make_unique<MainThreadQueue>());
}

bool MainThreadQueue::IsMainThread() {
  return mainThread_ == std::thread::id{} || mainThread_ == std::this_thread::get_id();
}

void MainThreadQueue::After(double seconds, std::function<void()> fn) {
  Timed t{Time::timeAsDouble() + std::max(0.0, seconds), nextOrder_++, std::move(fn)};
  // Kept sorted by due time, then by order number: with entries due at 1.0 (order 0) and 2.0
  // (order 1), a new one due at 1.0 (order 2) lands between them.
  auto pos = std::upper_bound(timed_.begin(), timed_.end(), t, [](const Timed& a, const Timed& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  timed_.insert(pos, std::move(t));
}

size_t MainThreadQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(inbox_->mutex_);
  return timed_.size() + inbox_->items_.size();
}

void MainThreadQueue::BeginFrame() {
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex_);
    // Swapping keeps the lock short and lets a callback post again without deadlock; what it posts
    // to the inbox waits for the next poll.
    taken_.swap(inbox_->items_);
  }
  for (auto& fn : taken_) fn();
  taken_.clear();

  // Take what is due first: running it may post more, which waits for the next poll.
  const double now = Time::timeAsDouble();
  size_t n = 0;
  while (n < timed_.size() && timed_[n].due <= now + 1e-9) ++n;
  if (n == 0) return;
  std::move(timed_.begin(), timed_.begin() + static_cast<long>(n), std::back_inserter(dueNow_));
  timed_.erase(timed_.begin(), timed_.begin() + static_cast<long>(n));
  for (auto& t : dueNow_) t.fn();
  dueNow_.clear();
}

}  // namespace engine
