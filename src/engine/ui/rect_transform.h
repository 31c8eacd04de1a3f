#pragma once
// A UI element's rectangle, placed inside its parent's rectangle:
//   anchorMin, anchorMax  fractions (0..1) of the parent rect; equal anchors pin a point, spread
//                         anchors stretch with the parent
//   pivot                 fraction of the element's own rect that the position refers to, and
//                         the centre of its rotation and scale
//   anchoredPosition      the pivot's offset from the anchor reference point, canvas units
//   sizeDelta             the size beyond the anchors' span, canvas units (the size itself when
//                         the anchors meet)
// The object's Transform adds on top: localPosition is an extra offset (zero unless an effect
// slides the element), localRotation spins it about the pivot (only z matters on a flat
// canvas) and localScale scales it about the pivot; all three move children, drawing and hit
// tests alike. An object below a canvas without a RectTransform behaves as a full stretch of its
// parent. On the object of a root Canvas the fields are ignored: the rect is the canvas's.
//
// The engine Transform's own world matrix knows nothing of the layout: ask the RectTransform
// (localToCanvasMatrix, ScreenCenter, the corners) where an element is.
// Pure geometry in canvas units (the canvas is the "world" of the UI): no drawing, no input.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public ComponentOf<RectTransform> {
 public:
  ENGINE_COMPONENT_NAME(RectTransform)

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};  // canvas units
  glm::vec2 sizeDelta{100.0f, 100.0f};     // canvas units

  // A scale about the pivot that only drawing applies, never hit tests: a pressed button
  // shrinks a little without the pointer slipping off its edge.
  float feedbackScale = 1.0f;

  // The rect in the element's own space (the pivot at the origin).
  UIRect rect() const;
  glm::vec2 size() const { return rect().size(); }

  // The element's local space → canvas units / screen pixels, with the Transform's offset,
  // rotation and scale of it and every ancestor (feedbackScale excluded).
  glm::mat4 localToCanvasMatrix() const;
  glm::mat4 localToScreenMatrix() const;
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void GetCanvasCorners(glm::vec2 out[4]) const;
  // The canvas is the UI's world: the same corners.
  void GetWorldCorners(glm::vec2 out[4]) const { GetCanvasCorners(out); }
  void GetScreenCorners(glm::vec2 out[4]) const;
  glm::vec2 ScreenCenter() const;  // the rect's centre in screen pixels
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;

  // The root canvas this element belongs to, or null.
  Canvas* canvas() const;

  // Layout shortcuts.
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Stretches over the parent with the given insets from its edges (canvas units).
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
  // Pins a point of the parent (anchor) and places the element's pivot there, offset and sized.
  void Place(glm::vec2 anchor, glm::vec2 pivotFraction, glm::vec2 position, glm::vec2 size);

  // ---- the layout step, shared by the lazy queries above and the UISystem's tree walk
  // Where an element with these fields sits inside `parentRect`: its own rect and the pivot's
  // position in the parent's space.
  struct Placement {
    UIRect rect;
    glm::vec2 pivotInParent{0.0f};
  };
  Placement Layout(const UIRect& parentRect) const;
  // Local space of `go` → its parent's space, for a parent rect. Handles root canvases, plain
  // objects and RectTransforms; `withFeedback` adds feedbackScale (drawing only).
  // `mayBeRootCanvas` = false skips the canvas test for objects known to sit below a canvas.
  static glm::mat4 LocalMatrix(const GameObject* go, const UIRect& parentRect, UIRect& outRect,
                               bool withFeedback, bool mayBeRootCanvas = true);
  // The rect and local→canvas matrix of `go`, walking up to its root canvas.
  static UIRect RectOf(const GameObject* go);
  static glm::mat4 LocalToCanvas(const GameObject* go);
  static Canvas* RootCanvasOf(const GameObject* go);
};

}  // namespace engine
