#pragma once
// The SDL2 platform layer: window and OpenGL ES 3.0 context (or none in headless runs),
// events turned into pointer events and lifecycle changes, the sleep policy, buffer swaps and
// PNG screenshots of a chosen frame. Everything SDL-video-specific lives behind this header.
//
// SDL is the same on the desktop and in the browser, so this layer is shared by both builds;
// what differs (the context's multisampling and renderer name, who paces the frames, keeping
// the screen awake) it asks of gl_context.h, main_loop.h and wake_lock.h, which each backend
// answers (desktop/, web/). Depends on SDL2, GLES, stb_image_write and the engine core.

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/core/image_data.h"

struct SDL_Window;

namespace engine {

class Engine;

struct PlatformConfig {
  bool headless = false;   // no window; with wantPixels an offscreen one
  bool wantPixels = true;  // a GL context is needed (window, or a screenshot when headless)
  int width = 540;
  int height = 960;
  std::string title = "Tripile";
  // The window's class (X11) or app id (Wayland), by which the desktop matches the window to its
  // menu entry and icon; empty leaves SDL's default (the binary's name). SDL_VIDEO_X11_WMCLASS
  // and SDL_VIDEO_WAYLAND_WMCLASS, when set, win.
  std::string appId;
  ImageData icon;              // the window's icon (RGBA8); empty: none
  std::string screenshotPath;  // empty: none
  uint64_t screenshotFrame = 0;
  bool vsync = true;
  // Multisampling asked for (0 = none), through a multisampled framebuffer resolved at each
  // present (in the browser, the canvas's own); falls back to none when refused.
  int msaaSamples = 4;
  // A software rasteriser (Mesa's llvmpipe, SwiftShader: no GPU, as under Xvfb) spends about half
  // of each frame on 4x multisampling; with this set it gets none.
  bool noMultisamplingOnSoftware = true;
  // On a software rasteriser the swap waits for the rasteriser's threads to finish the frame.
  // With this set a drawn frame is only flushed at the end (the threads start on it) and swapped
  // at the start of the next frame's render, so the next frame's physics and game code run
  // while the last one is rasterised. The frame shows up one frame later.
  bool lateSwapOnSoftware = true;
  // Headless runs: draw only the frames a screenshot captures; the others are never seen, and
  // on a software rasteriser each costs tens of milliseconds. Off: every frame is drawn (tests
  // that read the pixels of any frame).
  bool drawOnlyCapturedFrames = false;
  // Once the context is made, the GL driver's LLVM start-up code (its static initialisers, about
  // 20 MB resident under Mesa) is given back to the kernel (see ResidentCode); the shader
  // compiles fault in what they run. Where the driver does not load LLVM this does nothing.
  bool releaseDriverStartupCode = true;
};

class SdlPlatform : public EngineSystem {
 public:
  SdlPlatform(Engine& engine, PlatformConfig config);
  ~SdlPlatform() override;
  const char* SystemName() const override { return "platform"; }

  // Opens the window and context. False (with an error line) when that fails.
  bool Init();
  bool hasGL() const { return glContext_ != nullptr; }
  SDL_Window* window() const { return window_; }
  std::string glVersion() const { return glVersion_; }
  // The context draws on the CPU (see noMultisamplingOnSoftware). Known after Init.
  bool softwareRenderer() const { return softwareRenderer_; }
  // Samples a pixel of the frames drawn (0: none). Known after Init.
  int multisampleSamples() const { return samples_; }
  // A screen point (drawable pixels, origin bottom left, as pointer events carry) in window
  // coordinates (origin top left; in the browser, CSS pixels of the canvas).
  void ScreenToWindow(float sx, float sy, float& wx, float& wy) const;

  // X11 carries a window icon in one request (256 KB without the big-requests extension): an
  // icon is halved until no side is above this.
  static constexpr int MaxWindowIconSide = 128;
  // The picture halved (2x2 boxes, colour weighted by alpha) until neither side exceeds maxSide.
  static ImageData HalveTo(const ImageData& image, int maxSide);

  // Queues a screenshot of the frame `frame` (the frame number as Time::frameCount counts).
  void RequestScreenshot(const std::string& path, uint64_t frame);
  static bool WritePng(const std::string& path, int w, int h);  // of the current framebuffer
  // Screenshots that could not be written, and the one still waiting for its frame (a run that
  // ended first): both make the run a failure.
  int screenshotFailures() const { return screenshotFailures_; }
  const std::string& pendingScreenshot() const { return pendingShotPath_; }
  uint64_t pendingScreenshotFrame() const { return pendingShotFrame_; }

  void BeginFrame() override;
  // Says whether anybody sees this frame (Engine::SetDrawsThisFrame) and asks for a redraw
  // when a screenshot is due; input and window events ask for one as they arrive.
  void PrepareRender() override;
  // Swaps a frame left for the late swap; on a drawn frame binds the default framebuffer and
  // clears it.
  void Render() override;
  void Present() override;  // screenshot, then swap (of drawn frames)
  // True when this frame's pixels will be seen: always in a window; with drawOnlyCapturedFrames
  // only on a frame a screenshot is queued for.
  bool ShowsThisFrame() const;
  // When the first frame reached the screen (its swap; headless, the end of the first frame a
  // screenshot does not need), on the steady clock; zero before. Logged once as it happens.
  std::chrono::steady_clock::time_point firstFrameShown() const { return firstFrameShown_; }
  // The steady clock as the program started (its static objects made, after the dynamic loader).
  static std::chrono::steady_clock::time_point ProcessStartTime();

 private:
  void HandleEvents();
  // Tab, the arrows, Enter and Space as keyboard-play keys (engine/core/input.h).
  void InjectNavigation(int scancode, int modifiers, bool repeat);
  bool OpenWindow(uint32_t flags, int samples);  // window and context, or an error line
  void UpdateDrawableSize();

  Engine& engine_;
  PlatformConfig config_;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  std::string glVersion_;
  bool softwareRenderer_ = false;
  bool swapPending_ = false;  // a flushed frame waits for its swap (lateSwapOnSoftware)
  void SwapIfPending();
  bool IsSoftwareRenderer();  // of the current context; sets rendererName_
  // The multisampled framebuffer frames are drawn into (msaaAsked_ > 0), made or remade at the
  // drawable's size; resolved into the window's framebuffer before the screenshot and swap.
  void EnsureMultisampleTarget();
  void DeleteMultisampleTarget();
  void ResolveMultisampleTarget();
  std::string rendererName_;
  int msaaAsked_ = 0;
  int samples_ = 0;
  uint32_t msaaFbo_ = 0;
  uint32_t msaaBuffers_[2] = {0, 0};
  int msaaWidth_ = 0, msaaHeight_ = 0;
  void NoteFrameShown();
  std::chrono::steady_clock::time_point firstFrameShown_{};
  int appliedSleepTimeout_ = 0;
  float pixelScaleX_ = 1.0f, pixelScaleY_ = 1.0f;
  std::string pendingShotPath_;
  int screenshotFailures_ = 0;
  uint64_t pendingShotFrame_ = 0;
};

}  // namespace engine
