#pragma once
// Pointer input as the engine hands it to the UI dispatch: mouse and touch look the same.
// Positions are screen pixels with the origin at the bottom-left corner, y up.
//
// Keys and the mouse wheel are not pointers: the platform (or a test) queues them on the engine,
// and the frame's input phase publishes what arrived since the last frame through Input, where
// the frame's updates read it. Only what the game needs is kept: the back key (Esc on a desktop,
// the phone's back key), wheel notches, and the keys that move a keyboard focus and press what
// it is on (NavKey).

#include <array>
#include <cstddef>

#include <glm/vec2.hpp>

namespace engine {

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // -1 for the mouse, the finger id for touches
  glm::vec2 position{0.0f};
};

// Keyboard play: Tab / Shift+Tab step through the focus order, the arrows move towards a side,
// Enter and Space press.
enum class NavKey { Next, Previous, Left, Right, Up, Down, Activate };

class Input {
 public:
  // At most this many navigation keys a frame are kept; more in one frame are dropped (no one
  // types that fast, and a fixed queue allocates nothing).
  static constexpr size_t kMaxNavKeys = 16;
  // Back presses of this frame not yet taken: true once per press, for the first taker (the top
  // popup closes before the screen under it sees the same press).
  static bool TakeBack() {
    if (backPresses_ <= 0) return false;
    --backPresses_;
    return true;
  }
  static bool backPressed() { return backPresses_ > 0; }
  // Wheel notches this frame: positive turned away from the user (zoom in), negative towards.
  static float wheelDelta() { return wheel_; }
  // This frame's navigation keys, in the order they were pressed.
  static size_t navKeyCount() { return navCount_; }
  static NavKey navKey(size_t i) { return navKeys_[i]; }

 private:
  friend class Engine;
  static inline int backPresses_ = 0;
  static inline float wheel_ = 0.0f;
  static inline std::array<NavKey, kMaxNavKeys> navKeys_{};
  static inline size_t navCount_ = 0;
};

}  // namespace engine
