#pragma once
// An invisible pointer target that passes press, drag and release to callbacks. Stretched over
// the screen beneath the screens' buttons it catches every tap that misses them (the game's
// touch handling sits on it). It draws nothing; other components on the same object that
// implement the pointer interfaces get the same events. Callbacks may be empty.

#include <functional>

#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class PointerReceiver : public ComponentOf<PointerReceiver, Graphic>,
                        public IPointerDownHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  ENGINE_COMPONENT_NAME(PointerReceiver)

  using Callback = std::function<void(const PointerEventData&)>;
  Callback onDown, onBeginDrag, onDrag, onEndDrag, onUp, onClick;

  void Populate(UIDrawContext&) override {}
  void OnPointerDown(const PointerEventData& e) override { Call(onDown, e); }
  void OnBeginDrag(const PointerEventData& e) override { Call(onBeginDrag, e); }
  void OnDrag(const PointerEventData& e) override { Call(onDrag, e); }
  void OnEndDrag(const PointerEventData& e) override { Call(onEndDrag, e); }
  void OnPointerUp(const PointerEventData& e) override { Call(onUp, e); }
  void OnPointerClick(const PointerEventData& e) override { Call(onClick, e); }

 private:
  static void Call(const Callback& f, const PointerEventData& e) {
    if (f) f(e);
  }
};

}  // namespace engine
