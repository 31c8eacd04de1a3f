#pragma once
// Pointer input as the engine hands it to the UI dispatch: mouse and touch look the same.
// Positions are screen pixels with the origin at the bottom-left corner, y up.

#include <glm/vec2.hpp>

namespace engine {

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // -1 for the mouse, the finger id for touches
  glm::vec2 position{0.0f};
};

}  // namespace engine
