#pragma once
// The headless engine of EngineFixture plus the UI toolkit's system, and a canvas to build on.

#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "support/engine_fixture.h"

class UIFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    BootUI();
  }
  // A fresh engine with the UI system and one canvas (1080x1920 reference, "Expand").
  void BootUI(int width = 540, int height = 960) {
    canvas = nullptr;
    Boot(width, height);
    ui = engine().AddSystem(std::make_unique<engine::UISystem>(engine()));
    canvas = engine::UIFactory::CreateCanvas(engine(), "Canvas");
  }
  engine::Transform* root() { return canvas->transform(); }

  // An element placed by anchor, pivot, position and size under `parent`.
  engine::RectTransform* Rect(engine::Transform* parent, const char* name, glm::vec2 anchor,
                              glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    auto* rt = engine::UIFactory::CreateRect(parent, name);
    rt->Place(anchor, pivot, pos, size);
    return rt;
  }
  engine::Image* Box(engine::Transform* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    auto* im = engine::UIFactory::CreateImage(parent, name, glm::vec4(1.0f), size);
    im->rectTransform()->anchoredPosition = pos;
    return im;
  }
  // Screen pixels of a canvas point (the canvas origin is the screen's centre).
  glm::vec2 Px(glm::vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

  engine::UISystem* ui = nullptr;
  engine::Canvas* canvas = nullptr;
};
