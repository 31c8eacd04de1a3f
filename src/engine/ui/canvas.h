#pragma once
// The root of a UI tree, drawn over the 3D scene in screen space. Its rectangle covers the whole
// screen in canvas units (screen size ÷ scale factor, from a CanvasScaler on the same object, or
// scaleFactorOverride without one), centred on the canvas origin: a child anchored at the middle
// with anchored position (0, 0) sits at the screen's centre.
//
// Several root canvases are drawn in ascending sortingOrder (ties: the one enabled first below)
// and hit-tested the other way round. A Canvas below another Canvas is an ordinary part of its
// parent's tree. Registers itself with the UISystem while enabled; draws and dispatches nothing
// itself.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas : public ComponentOf<Canvas> {
 public:
  ENGINE_COMPONENT_NAME(Canvas)

  int sortingOrder = 0;              // higher draws later (on top)
  float scaleFactorOverride = 1.0f;  // screen pixels per canvas unit when there is no CanvasScaler

  float scaleFactor() const;
  glm::vec2 size() const;  // canvas units
  UIRect rect() const;     // canvas units, centred on the origin
  glm::vec2 screenSize() const;

  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
  glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
  glm::mat4 canvasToScreenMatrix() const;

  // True when no Canvas sits above this one.
  bool isRootCanvas() const;

  int registrationSerial() const { return serial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;
  int serial_ = 0;
};

}  // namespace engine
