// Frames whose picture did not change are neither drawn nor swapped, on a real offscreen GL
// context: a still scene (a lit box before a camera, a backdrop, a UI panel with a label) draws
// nothing, and whatever changes what is seen, or may have spoilt the window's pixels, draws
// again at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"
#include "support/gl_required.h"
#include "support/run_binary.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr double kFrame = 1.0 / 60.0;

class FrameSkipTest : public ::testing::Test {
 public:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // Mesa's EGL driver keeps blocks until exit (see support/offscreen_render.h)
#endif
    engine::EngineConfig cfg;
    cfg.fixedDt = kFrame;
    cfg.screenWidth = 180;
    cfg.screenHeight = 320;
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine::PlatformConfig pc;
    pc.headless = true;
    pc.wantPixels = true;
    pc.width = cfg.screenWidth;
    pc.height = cfg.screenHeight;
    platform_ = engine_->AddSystem(std::make_unique<engine::SdlPlatform>(*engine_, pc));
    REQUIRE_GL(platform_->Init() && platform_->hasGL());
    render_ = engine_->AddSystem(std::make_unique<engine::RenderSystem>(*engine_));
    auto* ui = engine_->AddSystem(std::make_unique<engine::UISystem>(*engine_));
    ui->SetRenderingEnabled(true);
    engine_->AddSystem(std::make_unique<engine::TweenSystem>());

    engine_->CreateObject("Backdrop")->AddComponent<engine::SpriteRenderer>()->color = {0.4f, 0.6f,
                                                                                        0.9f, 1.0f};
    engine::GameObject* cam = engine_->CreateObject("Camera");
    cam->transform()->localPosition = {0, 0, -6};
    cam->AddComponent<engine::Camera>();
    box_ = engine_->CreateObject("Box");
    auto* mr = box_->AddComponent<engine::MeshRenderer>();
    mr->mesh = engine::Mesh::Box({1, 1, 1});
    mr->material = engine::Material::CreateLit({0.9f, 0.3f, 0.2f, 1.0f});
    engine::Canvas* canvas = engine::UIFactory::CreateCanvas(*engine_, "Canvas");
    engine::Image* panel = engine::UIFactory::CreatePanel(canvas->transform(), "Panel", {300, 120});
    label_ = engine::UIFactory::CreateText(panel->transform(), "Label", "12", 48,
                                           engine::UIFactory::kInk);
    panel_ = panel;
    Run(5);  // the first frames draw: nothing has been drawn yet
  }
  void TearDown() override {
    engine_.reset();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  // Frames drawn over the next n frames.
  int Run(int n) {
    const int before = render_->framesDrawn();
    for (int i = 0; i < n; ++i) engine_->RunFrame(kFrame);
    return render_->framesDrawn() - before;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::SdlPlatform* platform_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  engine::GameObject* box_ = nullptr;
  engine::Text* label_ = nullptr;
  engine::Image* panel_ = nullptr;
};

void PushWindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  SDL_PushEvent(&e);
}

TEST_F(FrameSkipTest, StillSceneDrawsNothingAndEveryVisibleChangeDrawsAtOnce) {
  ASSERT_EQ(Run(120), 0) << "an unchanged scene must not be drawn";

  struct Case {
    const char* what;
    std::function<void(FrameSkipTest&)> change;
  };
  const Case cases[] = {
      {"a tween starts moving the box",
       [](FrameSkipTest& t) { engine::Tweens::DOLocalMoveX(t.box_->transform(), 1.0f, 0.25f); }},
      {"the box is hidden", [](FrameSkipTest& t) { t.box_->SetActive(false); }},
      {"a label changes", [](FrameSkipTest& t) { t.label_->SetText("11"); }},
      {"a panel changes colour",
       [](FrameSkipTest& t) {
         t.panel_->color = {0.2f, 0.8f, 0.3f, 1.0f};
       }},
      {"the window is exposed", [](FrameSkipTest&) { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
      {"the window is resized",
       [](FrameSkipTest&) { PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*this);
    EXPECT_EQ(Run(1), 1) << c.what << ": the next frame must be drawn";
    Run(30);  // whatever it started comes to rest
    EXPECT_EQ(Run(120), 0) << c.what << ": once at rest, nothing is drawn";
  }
}

// A clock's tick that keeps every glyph's quad where it was and changes only which glyph one
// place draws (in this font 2, 3, 5, 6, 8 and 9 after a 1 have the same box; the mesh says so
// first): each tick is drawn, once, and then the label is at rest again.
TEST_F(FrameSkipTest, EveryClockTickIsDrawnThoughNoGlyphMoves) {
  engine::UISystem* ui = engine::UISystem::current();
  auto positions = [&] {
    std::vector<glm::vec2> out;
    for (const engine::UIVertex& v : ui->BuildMesh().vertices()) out.push_back(v.position);
    return out;
  };
  struct Tick {
    const char* from;
    const char* to;
  };
  for (const Tick& t : {Tick{"TIME: 00:19", "TIME: 00:18"}, Tick{"TIME: 00:16", "TIME: 00:15"},
                        Tick{"TIME: 00:13", "TIME: 00:12"}}) {
    SCOPED_TRACE(t.to);
    label_->SetText(t.from);
    Run(30);
    ASSERT_EQ(Run(60), 0);
    const std::vector<glm::vec2> before = positions();
    label_->SetText(t.to);
    ASSERT_EQ(positions(), before) << "a tick that moves no glyph";
    EXPECT_EQ(Run(1), 1) << "the tick must be drawn";
    EXPECT_EQ(Run(59), 0) << "and nothing more until the next";
  }
}

TEST_F(FrameSkipTest, RunningTweenDrawsEveryFrameUntilItEnds) {
  engine::Tweens::DOLocalMoveY(box_->transform(), 1.0f, 0.5f);  // 30 frames
  EXPECT_GE(Run(29), 29);
  Run(3);
  EXPECT_EQ(Run(60), 0);
}

TEST_F(FrameSkipTest, ScreenshotFrameIsDrawnThoughNothingChanged) {
  // A folder of its own: a fixed name in /tmp is shared with every other run on the machine.
  const TempDir dir;
  const std::string path = dir.path + "/frame_skip_shot.png";
  platform_->RequestScreenshot(path, engine_->frameCount() + 10);
  EXPECT_EQ(Run(20), 1);
  EXPECT_TRUE(std::filesystem::exists(path)) << "no screenshot written";
}

}  // namespace
