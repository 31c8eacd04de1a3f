#pragma once
// The pointer events the UISystem sends to UI elements, and the interfaces a component
// implements to receive them. Mouse and touch look the same.
//
// A press goes to the nearest object, from the topmost hit element up through its parents, that
// has a down (or, failing that, a click) handler; every enabled component of that object that
// implements the interface gets it. Once the pointer has moved past the drag threshold the drag
// handler found the same way gets BeginDrag and then Drag for every move, and EndDrag at the
// release. The release goes to the pressed object wherever the pointer is, then a click if the
// release is over that same object. Enter/Exit tell the pressed object that the pointer has left
// it or come back (there is no hover on a touch screen).

#include <glm/vec2.hpp>

namespace engine {

struct PointerEventData {
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
  glm::vec2 pressPosition{0.0f};  // where this pointer went down
  glm::vec2 delta{0.0f};          // since the previous event of this pointer
  bool dragging = false;          // moved past the drag threshold since the press
  int pointerId = 0;              // -1 for the mouse, the finger id for touches
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};

}  // namespace engine
