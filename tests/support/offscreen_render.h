#pragma once
// A real GL pass for tests: an engine with the platform's offscreen context (Mesa llvmpipe
// through SDL's offscreen EGL driver) and the renderer, reading back every drawn frame.
//
// Mesa's EGL driver keeps some allocations until the process ends and is unloaded before the
// leak check runs, so its blocks cannot be told apart by module: the context's lifetime is left
// out of leak checking (the renderer's CPU side is leak-checked by the headless tests).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/render_system.h"

class OffscreenRender {
 public:
  OffscreenRender(int width, int height);
  ~OffscreenRender();
  OffscreenRender(const OffscreenRender&) = delete;
  OffscreenRender& operator=(const OffscreenRender&) = delete;

  bool hasGL() const { return render_ != nullptr; }  // false: no GL context on this machine
  engine::Engine& engine() { return *engine_; }
  engine::RenderSystem& render() { return *render_; }
  // The last drawn frame, RGBA rows from the bottom up (the engine's screen).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  glm::vec3 Pixel(glm::vec2 screen) const;  // clamped to the frame; 0..1
  // Writes the last frame as an opaque PNG to the file named by `envVar`, when it is set.
  void KeepIfAsked(const char* envVar) const;

 private:
  int width_, height_;
  std::unique_ptr<engine::Engine> engine_;
  engine::RenderSystem* render_ = nullptr;
  std::vector<uint8_t> pixels_;
};
