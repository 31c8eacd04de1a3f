/*
 * Works out where a UI element lies by composing one matrix per level of the hierarchy. Each query
 * calls Resolve, which recurses up to the root canvas (or a parentless object) and multiplies the
 * local matrices on the way back down. The rect found at one level is the parent rect for the
 * next. Screen queries then convert through the root canvas, and without one they treat canvas
 * units as pixels. Nothing is cached here, so a result reflects the fields as they are at the
 * call.
 */
#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
const Canvas* EnabledCanvas(const GameObject* go) {
  const Canvas* c = go->GetComponent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

// Scale applies first, then rotation, then the move, so both act about the local origin, which is
// the pivot of a RectTransform. The z offset and z scale are dropped to keep the element on the
// canvas plane.
glm::mat4 TRS(glm::vec2 translation, const Transform* t, float extraScale) {
  const glm::vec3 offset = t->localPosition;
  glm::mat4 m = glm::translate(glm::mat4(1.0f),
                               glm::vec3(translation.x + offset.x, translation.y + offset.y, 0.0f));
  m = m * glm::mat4_cast(t->localRotation);
  return glm::scale(m, glm::vec3(t->localScale.x * extraScale, t->localScale.y * extraScale, 1.0f));
}
}  // namespace

// For a 200x100 parent at the origin, anchors (0,0) to (1,1), sizeDelta (-20,-10) and a centred
// pivot, the size is 180x90, the rect starts at (-90,-45) and the pivot lands at (100,50).
RectTransform::Placement RectTransform::Layout(const UIRect& parent) const {
  const glm::vec2 aMin = parent.min() + anchorMin * parent.size();
  const glm::vec2 aMax = parent.min() + anchorMax * parent.size();
  const glm::vec2 size = (aMax - aMin) + sizeDelta;
  Placement p;
  p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  p.pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
  return p;
}

glm::mat4 RectTransform::LocalMatrix(const GameObject* go, const UIRect& parentRect,
                                     UIRect& outRect, bool withFeedback, bool mayBeRootCanvas) {
  if (const Canvas* c = mayBeRootCanvas ? EnabledCanvas(go) : nullptr; c && c->isRootCanvas()) {
    outRect = c->rect();
    return glm::mat4(1.0f);
  }
  const Transform* t = go->transform();
  if (const auto* rt = go->GetComponent<RectTransform>()) {
    const Placement p = rt->Layout(parentRect);
    outRect = p.rect;
    return TRS(p.pivotInParent, t, withFeedback ? rt->feedbackScale : 1.0f);
  }
  // A plain object keeps the parent's rect and origin, so its rotation and scale turn about the
  // parent's pivot.
  outRect = parentRect;
  return TRS({0.0f, 0.0f}, t, 1.0f);
}

Canvas* RectTransform::RootCanvasOf(const GameObject* go) {
  Canvas* found = nullptr;
  // The walk goes on to the top instead of stopping at the first canvas, so with nested canvases
  // the outermost enabled one wins.
  for (const Transform* t = go->transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

namespace {
// Accumulates the rect and local→canvas matrix from the root canvas down to `go`. Objects above
// the root canvas (a plain holder) do not count.
void Resolve(const GameObject* go, UIRect& rect, glm::mat4& toCanvas) {
  const Canvas* c = EnabledCanvas(go);
  const Transform* parent = go->transform()->parent();
  // These starting values matter only to a parentless object that is no root canvas; for a root
  // canvas LocalMatrix ignores the parent rect.
  if ((c && c->isRootCanvas()) || !parent) {
    rect = UIRect{};
    toCanvas = glm::mat4(1.0f);
  } else {
    Resolve(parent->gameObject(), rect, toCanvas);
  }
  UIRect r;
  // The child's matrix goes on the right, so a point passes through the child's space before that
  // of its ancestors.
  toCanvas = toCanvas * RectTransform::LocalMatrix(go, rect, r, false);
  rect = r;
}
}  // namespace

UIRect RectTransform::RectOf(const GameObject* go) {
  UIRect r;
  glm::mat4 m;
  Resolve(go, r, m);
  return r;
}

glm::mat4 RectTransform::LocalToCanvas(const GameObject* go) {
  UIRect r;
  glm::mat4 m;
  Resolve(go, r, m);
  return m;
}

UIRect RectTransform::rect() const { return RectOf(gameObject()); }

glm::mat4 RectTransform::localToCanvasMatrix() const { return LocalToCanvas(gameObject()); }

glm::mat4 RectTransform::localToScreenMatrix() const {
  const Canvas* c = canvas();
  return c ? c->canvasToScreenMatrix() * localToCanvasMatrix() : localToCanvasMatrix();
}

Canvas* RectTransform::canvas() const { return RootCanvasOf(gameObject()); }

void RectTransform::GetCanvasCorners(glm::vec2 out[4]) const {
  UIRect r;
  glm::mat4 m;
  Resolve(gameObject(), r, m);
  const glm::vec2 c[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * glm::vec4(c[i], 0.0f, 1.0f));
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
  GetCanvasCorners(out);
  if (const Canvas* c = canvas())
    for (int i = 0; i < 4; ++i) out[i] = c->CanvasToScreen(out[i]);
}

glm::vec2 RectTransform::ScreenCenter() const {
  UIRect r;
  glm::mat4 m;
  Resolve(gameObject(), r, m);
  const glm::vec2 p(m * glm::vec4(r.center(), 0.0f, 1.0f));
  const Canvas* c = canvas();
  return c ? c->CanvasToScreen(p) : p;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
  UIRect r;
  glm::mat4 m;
  Resolve(gameObject(), r, m);
  const Canvas* c = canvas();
  const glm::vec2 p = c ? c->ScreenToCanvas(screenPoint) : screenPoint;
  // The point is taken back into local space, where the rect is upright again, so one plain
  // containment test also serves rotated and scaled elements.
  const glm::vec4 local = glm::inverse(m) * glm::vec4(p, 0.0f, 1.0f);
  return r.Contains(glm::vec2(local));
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  // With pivot p the rect spans [offsetMin, offsetMax] around the anchors.
  sizeDelta = {-(left + right), -(bottom + top)};
  // The current pivot is baked in, so set it before calling this. With left 10, right 30 and pivot
  // 0.5, sizeDelta.x is -40 and the position -10; in a 200-wide parent the pivot sits at 90 and
  // the rect spans 10 to 170.
  anchoredPosition = {left - (left + right) * pivot.x, bottom - (bottom + top) * pivot.y};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivotFraction, glm::vec2 position,
                          glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  pivot = pivotFraction;
  anchoredPosition = position;
  sizeDelta = size;
}

}  // namespace engine
