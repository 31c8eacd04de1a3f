#pragma once
// The full-screen pointer receiver beneath the screens' buttons: it hands every press, drag and
// release to whatever callbacks the level controller installed (none before play starts, so
// touches during the drop do nothing).

#include <functional>

#include "engine/core/component.h"
#include "engine/ui/pointer_handlers.h"

class TouchHandler : public engine::ComponentOf<TouchHandler>,
                     public engine::IPointerDownHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
 public:
  ENGINE_COMPONENT_NAME(TouchHandler)
  using Callback = std::function<void(const engine::PointerEventData&)>;
  Callback onDownAction;
  Callback onDragAction;
  Callback onUpAction;

  void OnPointerDown(const engine::PointerEventData& e) override {
    if (onDownAction) onDownAction(e);
  }
  void OnBeginDrag(const engine::PointerEventData&) override {}
  void OnDrag(const engine::PointerEventData& e) override {
    if (onDragAction) onDragAction(e);
  }
  void OnPointerUp(const engine::PointerEventData& e) override {
    if (onUpAction) onUpAction(e);
  }
};
