#pragma once
// The screen as game code sees it: its size in pixels (the window's drawable size, or the
// virtual screen of a headless run) and the sleep policy the platform applies.

#include "engine/core/engine.h"

namespace engine {

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static int width() { return Engine::current() ? Engine::current()->config().screenWidth : 0; }
  static int height() { return Engine::current() ? Engine::current()->config().screenHeight : 0; }
  // Seconds of inactivity before the display may dim; NeverSleep keeps it on.
  static int sleepTimeout() { return sleepTimeout_; }
  static void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

 private:
  static inline int sleepTimeout_ = 0;
};

}  // namespace engine
