/*
 * Draws engine frames into an offscreen GL context and copies each one into memory. The
 * constructor adds the platform first and the renderer only if a context came up, then registers
 * an overlay that reads the frame back into pixels_. Pixel and KeepIfAsked work on that copy, so
 * they need a drawn frame before them.
 */
#include "support/offscreen_render.h"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

OffscreenRender::OffscreenRender(int width, int height) : width_(width), height_(height) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  engine::EngineConfig cfg;
  cfg.fixedDt = 1.0 / 60.0;
  cfg.screenWidth = width;
  cfg.screenHeight = height;
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::PlatformConfig pc;
  pc.headless = true;
  pc.wantPixels = true;
  pc.width = width;
  pc.height = height;
  auto* platform = engine_->AddSystem(std::make_unique<engine::SdlPlatform>(*engine_, pc));
  // Leaving here keeps render_ null, which is what hasGL reports; render() must not be called
  // then.
  if (!platform->Init() || !platform->hasGL()) return;
  render_ = engine_->AddSystem(std::make_unique<engine::RenderSystem>(*engine_));
  render_->AddOverlay([this] {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  });
}

OffscreenRender::~OffscreenRender() {
  // Destroyed here and not with the members, so that the context goes while leak checking is still
  // off and pixels_, which the overlay writes, still exists.
  engine_.reset();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

glm::vec3 OffscreenRender::Pixel(glm::vec2 screen) const {
  if (pixels_.empty()) return glm::vec3(0.0f);
  const int x = std::clamp(static_cast<int>(screen.x), 0, width_ - 1);
  const int y = std::clamp(static_cast<int>(screen.y), 0, height_ - 1);
  // Four bytes per pixel, row by row: in a frame 540 wide, x 10 and y 2 start at byte 4360.
  const uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

void OffscreenRender::KeepIfAsked(const char* envVar) const {
  const char* path = std::getenv(envVar);
  if (!path || pixels_.empty()) return;
  std::vector<uint8_t> opaque = pixels_;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  stbi_flip_vertically_on_write(1);  // one process-wide flag: put back for the tests after this
  stbi_write_png(path, width_, height_, 4, opaque.data(), width_ * 4);
  stbi_flip_vertically_on_write(0);
}
