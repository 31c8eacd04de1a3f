/*
 * Maps between screen pixels and canvas units whose origin is the screen's centre, using
 * scaleFactor and the current Screen size. Nothing is cached, so a resize or a changed scaler
 * shows in the next call. Enabling and disabling tell the current UISystem, if there is one.
 */
#include "engine/ui/canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scaleFactor() const {
  if (const auto* s = GetComponent<CanvasScaler>(); s && s->enabled()) return s->scaleFactor();
  // A zero or negative override counts as 1, so size and ScreenToCanvas never divide by zero here.
  return scaleFactorOverride > 0.0f ? scaleFactorOverride : 1.0f;
}

glm::vec2 Canvas::screenSize() const {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

glm::vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

UIRect Canvas::rect() const {
  const glm::vec2 s = size();
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
  return p * scaleFactor() + screenSize() * 0.5f;
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
  return (p - screenSize() * 0.5f) / scaleFactor();
}

// Same mapping as CanvasToScreen: scale first, then shift by half the screen. At 540x960 with
// factor 0.5, (100, 0) lands on (320, 480).
glm::mat4 Canvas::canvasToScreenMatrix() const {
  const glm::vec2 half = screenSize() * 0.5f;
  const float sf = scaleFactor();
  return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(half, 0.0f)),
                    glm::vec3(sf, sf, 1.0f));
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::OnEnable() {
  if (UISystem* ui = UISystem::current()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
  if (UISystem* ui = UISystem::current()) ui->UnregisterCanvas(this);
}

}  // namespace engine
