#pragma once
// The UI toolkit's frame work, plugged into the engine as a system:
//   - pointer dispatch in the input phase: every queued pointer event is hit-tested against the
//     canvases (topmost first: later siblings over earlier ones, children over parents, higher
//     canvas sortingOrder over lower) and turned into press / drag / release / click events on
//     the UI's receivers (pointer_handlers.h); a drag starts once the pointer has moved
//     dragThresholdPixels() from where it went down;
//   - the button registry the tests, input scripts and bot use: FindButton / ClickButton by the
//     "Class.Handler" name a button is bound to;
//   - the UI pass in the render phase: the canvases' quads built into one mesh (hierarchy order,
//     group opacity per vertex, premultiplied alpha, batched by atlas page) and drawn over the
//     3D scene by UIRenderer.
// Layout, hit tests and mesh building need no GL; only Render() does, and only when rendering
// is enabled and the frame is drawn (Engine::drawsThisFrame). Register it after the 3D renderer so
// its Render() draws on top.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_resources.h"

namespace engine {

class Engine;
class Canvas;
class Graphic;
class Button;
class GameObject;
class UIRenderer;

class UISystem : public EngineSystem {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The system of the running engine, or null.
  static UISystem* current() { return current_; }
  const char* SystemName() const override { return "ui"; }

  void DispatchInput() override;
  // Builds the frame's quads and folds them into the frame's digest (Engine::NoteVisible).
  void PrepareRender() override;
  void Render() override;

  // ---- input tuning
  // The drag threshold is 10 pixels on a 160-dpi screen and grows with the density, so it is
  // the same finger distance (about 1.6 mm) on every phone. Desktop windows report ~96 dpi.
  static constexpr float kDragThresholdAt160Dpi = 10.0f;  // pixels
  static constexpr float kDefaultDpi = 160.0f;            // when the platform reports none
  void SetScreenDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : kDefaultDpi; }
  float screenDpi() const { return dpi_; }
  float dragThresholdPixels() const;
  // The pointer id ClickButton presses with (never a real mouse or finger).
  static constexpr int kScriptPointerId = 1000;

  // ---- hit testing (screen pixels, origin bottom-left)
  // The topmost raycast target under the point, or null.
  Graphic* Raycast(glm::vec2 screenPoint) const;
  // Every raycast target under the point, topmost first.
  void RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const;

  // ---- buttons by handler name
  struct ButtonLookup {
    Button* button = nullptr;
    glm::vec2 screenCenter{0.0f};
    std::string error;  // why none was found
    explicit operator bool() const { return button != nullptr; }
  };
  // The visible button bound to `handlerName`: active, not transparent, interactable, its centre
  // on screen and not covered by another element. The topmost when several qualify.
  // explainMiss false leaves the error empty: looking often for a button that is mostly not
  // there (a bot watching for popups) then costs no walk over every object.
  ButtonLookup FindButton(std::string_view handlerName, bool explainMiss = true) const;
  // Presses and releases at that button's centre through the normal dispatch (the click happens
  // in the next input phase, or later in this one when called from a handler). False, with one
  // error line, when there is no such visible button.
  bool ClickButton(std::string_view handlerName);
  // Every visible button with a handler name, topmost first (the bot's menu).
  void VisibleButtons(std::vector<ButtonLookup>& out) const;

  // ---- drawing
  void SetRenderingEnabled(bool on) { renderingEnabled_ = on; }
  bool renderingEnabled() const { return renderingEnabled_; }
  // Builds this frame's quads (also without GL; tests and benchmarks read them).
  const UIMesh& BuildMesh();
  const UIMesh& mesh() const { return mesh_; }
  int lastDrawCalls() const { return lastDrawCalls_; }

  UIResources& resources() { return resources_; }

  // ---- canvases (Canvas registers itself while enabled)
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  int canvasCount() const { return static_cast<int>(canvases_.size()); }

 private:
  struct PointerState {
    int id = 0;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 position{0.0f};
    Ref<GameObject> press;  // receives up (and click)
    Ref<GameObject> drag;   // receives the drag events
    bool dragging = false;
    bool eligibleForClick = false;
    bool inside = false;  // the pointer is over the pressed object
  };

  void SortCanvases();
  void HandleDown(glm::vec2 pos, int id);
  void HandleMove(glm::vec2 pos, int id);
  void HandleUp(glm::vec2 pos, int id);
  PointerState* FindState(int id);
  bool IsOver(const GameObject* target, glm::vec2 pos) const;
  bool Visible(const Button* b, std::string& whyNot, glm::vec2& center) const;

  static inline UISystem* current_ = nullptr;
  Engine& engine_;
  float dpi_ = kDefaultDpi;
  std::vector<Ref<Canvas>> canvases_;  // draw order after SortCanvases
  int nextSerial_ = 0;
  std::vector<PointerState> pointers_;
  UIResources resources_;
  UIMesh mesh_;
  bool renderingEnabled_ = false;
  std::unique_ptr<UIRenderer> renderer_;
  int lastDrawCalls_ = 0;
};

}  // namespace engine
