#pragma once
// The platform layers' way back to the main thread: work posted here (from any thread through an
// Inbox, or from the main thread with a delay in frame-clock seconds) runs in the engine's
// platform-events phase, on the main thread, before the frame's Updates.
//
// Depends on the engine core only. Installed on the running Engine the first time a platform
// layer asks for it, and gone with that Engine (pending work is dropped, never run late).
// It must not run work inside Post/After: callers rely on "later, on the main thread".
// An idle poll takes the lock once and allocates nothing.

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class Engine;

class MainThreadQueue : public EngineSystem {
 public:
  // The thread-safe mailbox of one queue. Worker threads keep a shared_ptr to it, so a worker
  // that finishes after the engine has gone posts into a box nobody reads.
  class Inbox {
   public:
    void Post(std::function<void()> fn);

   private:
    friend class MainThreadQueue;
    std::mutex mutex_;
    std::vector<std::function<void()>> items_;
  };

  MainThreadQueue();
  const char* SystemName() const override { return "MainThreadQueue"; }

  // The queue of the running engine, installed on first use. Main thread only.
  static MainThreadQueue& Get();
  static MainThreadQueue& Of(Engine& engine);
  // True on the thread that created the first queue (the engine's thread).
  static bool IsMainThread();

  std::shared_ptr<Inbox> inbox() const { return inbox_; }
  // Runs `fn` at the next poll. Main thread only.
  void Post(std::function<void()> fn) { After(0.0, std::move(fn)); }
  // Runs `fn` at the first poll at least `seconds` of frame time from now (the frame clock
  // stands still while the application is in the background). Work due at the same moment
  // runs in the order it was posted.
  void After(double seconds, std::function<void()> fn);
  size_t pendingCount() const;

  void BeginFrame() override;

 private:
  struct Timed {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  std::shared_ptr<Inbox> inbox_;
  std::vector<std::function<void()>> taken_;  // reused each poll
  std::vector<Timed> timed_;                  // sorted by (due, order)
  std::vector<Timed> dueNow_;                 // reused each poll
  uint64_t nextOrder_ = 0;
  static inline std::thread::id mainThread_{};
};

}  // namespace engine
