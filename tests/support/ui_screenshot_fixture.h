#pragma once
// The UI pass on real GL (Mesa llvmpipe through SDL's offscreen driver), writing one frame as a
// PNG: the platform and UI systems of a headless engine, pixels on.
//
// Mesa's EGL driver keeps allocations until the process ends and is unloaded before the leak
// check runs: the GL context's lifetime is left out of leak checking (the UI's CPU side is
// leak-checked by the headless tests).

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/sdl_platform.h"
#include "engine/ui/ui_system.h"
#include "support/engine_fixture.h"

class UIScreenshotFixture : public EngineFixture {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    EngineFixture::SetUp();
  }
  void TearDown() override {
    EngineFixture::TearDown();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  // Boots a width x height engine whose platform writes frame `frame` to `path`, and adds the UI
  // system with rendering on. The platform is not started: the test calls Init() under
  // REQUIRE_GL, so a machine without GL skips instead of failing.
  engine::SdlPlatform* BootScreenshot(int width, int height, const std::string& path,
                                      uint64_t frame = 3) {
    Boot(width, height);
    engine::PlatformConfig pc;
    pc.headless = true;
    pc.wantPixels = true;
    pc.width = width;
    pc.height = height;
    pc.screenshotPath = path;
    pc.screenshotFrame = frame;
    return engine().AddSystem(std::make_unique<engine::SdlPlatform>(engine(), pc));
  }
  // After the platform's Init(): the UI system, drawing.
  engine::UISystem* AddDrawingUI() {
    auto* ui = engine().AddSystem(std::make_unique<engine::UISystem>(engine()));
    ui->SetRenderingEnabled(true);
    return ui;
  }
};
