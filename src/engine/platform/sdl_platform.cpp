/*
 * Opens an SDL window with an OpenGL ES context, turns its events into engine input and puts
 * finished frames on screen. Init comes first; without a context the frame methods draw nothing.
 * In a frame, BeginFrame applies the sleep policy and drains the events, PrepareRender settles
 * whether to draw, Render swaps a frame left over and clears the target, and Present resolves,
 * captures and then swaps or defers the swap. UpdateDrawableSize passes the drawable's size to the
 * engine, and the multisample target, the viewport and the pointer positions work from the size in
 * the engine's config.
 */
#include "engine/platform/sdl_platform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/resident_code.h"
#include "engine/platform/wake_lock.h"

namespace engine {

namespace {
// Taken while the program's static objects are made, right after the dynamic loader.
const std::chrono::steady_clock::time_point kStaticStart = std::chrono::steady_clock::now();
}  // namespace

std::chrono::steady_clock::time_point SdlPlatform::ProcessStartTime() { return kStaticStart; }

// Halves again and again instead of scaling once: with maxSide 128, 500x300 becomes 250x150 and
// then 125x75. An odd last row or column is dropped, and a side of 1 ends the loop even if the
// other side is still too long.
ImageData SdlPlatform::HalveTo(const ImageData& image, int maxSide) {
  ImageData out = image;
  while ((out.width > maxSide || out.height > maxSide) && out.width >= 2 && out.height >= 2) {
    ImageData half;
    half.width = out.width / 2;
    half.height = out.height / 2;
    half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y)
      for (int x = 0; x < half.width; ++x) {
        // Colour weighted by coverage, so transparent neighbours do not darken the edges.
        uint32_t sum[3] = {0, 0, 0}, alpha = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const uint8_t* p =
                &out.pixels[(static_cast<size_t>(2 * y + dy) * out.width + (2 * x + dx)) * 4];
            // One opaque red pixel among three clear ones sums to 255 * 255 = 65025 with alpha
            // 255, so the result keeps red 255 at alpha 64. The largest sum, 4 * 255 * 255, fits
            // easily in 32 bits.
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
            alpha += p[3];
          }
        uint8_t* q = &half.pixels[(static_cast<size_t>(y) * half.width + x) * 4];
        // Adding half the divisor rounds to the nearest value. Four clear pixels have no colour to
        // average, and the test keeps them from dividing by zero.
        for (int c = 0; c < 3; ++c)
          q[c] = static_cast<uint8_t>(alpha ? (sum[c] + alpha / 2) / alpha : 0);
        q[3] = static_cast<uint8_t>((alpha + 2) / 4);
      }
    out = std::move(half);
  }
  return out;
}

SdlPlatform::SdlPlatform(Engine& engine, PlatformConfig config)
    : engine_(engine), config_(std::move(config)) {
  if (!config_.screenshotPath.empty())
    RequestScreenshot(config_.screenshotPath, config_.screenshotFrame);
}

// The multisample objects belong to the context, so it is made current before they are deleted,
// and it goes before the window it was made for.
SdlPlatform::~SdlPlatform() {
  if (glContext_) {
    SDL_GL_MakeCurrent(window_, glContext_);
    DeleteMultisampleTarget();
    SDL_GL_DeleteContext(glContext_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Headless without pixels starts SDL's events alone and returns before any window is made, so
// glContext_ stays null, which the frame methods test for. Otherwise the order is fixed: hints and
// attributes, window and context, the multisampling choice, which asks for the renderer's name,
// and last the sizes that the multisample target needs.
bool SdlPlatform::Init() {
  if (config_.headless && config_.wantPixels) {
    // Pixels without a display: EGL pbuffer through SDL's offscreen driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  if (!config_.headless && !config_.appId.empty()) {
    // Set before SDL's video subsystem starts. The last argument, 0, leaves a value already in the
    // environment as it is.
    setenv("SDL_VIDEO_X11_WMCLASS", config_.appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", config_.appId.c_str(), 0);
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  // Likewise a mouse press is not sent a second time as a finger, which would inject the same
  // press twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key reaches the game as AC Back
  const Uint32 sub = (config_.headless && !config_.wantPixels) ? SDL_INIT_EVENTS
                                                               : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_InitSubSystem(sub) != 0) {
    Log::Error("SDL could not start its {} subsystem: {}",
               (sub & SDL_INIT_VIDEO) ? "video" : "event", SDL_GetError());
    return false;
  }
  if (config_.headless && !config_.wantPixels) return true;

  // SDL applies these to windows and contexts made afterwards, so they must come before
  // OpenWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // Hidden until the context is settled.
  const Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  // A negative setting counts as no multisampling.
  const int askSamples = std::max(config_.msaaSamples, 0);
  if (GlMultisamplesInWindow()) {
    // The window's own multisampling: its context cannot be made again, so a software renderer
    // is recognised before the first (the backend names it without a context, see gl_context.h).
    softwareRenderer_ = IsSoftwareRenderer();
    const bool noSamples = softwareRenderer_ && config_.noMultisamplingOnSoftware;
    if (noSamples && askSamples > 0)
      Log::Info("{} draws on the CPU: no multisampling", rendererName_);
    if (!OpenWindow(flags, noSamples ? 0 : askSamples)) return false;
    SDL_GL_MakeCurrent(window_, glContext_);
    // Read back from the context, because the driver may grant another number than was asked, or
    // OpenWindow may have fallen back to none.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_);
  } else {
    // One window and context without multisampling; where it is wanted (not on a software
    // rasteriser, see noMultisamplingOnSoftware) frames are drawn into a multisampled
    // framebuffer and resolved into the window's at the present.
    if (!OpenWindow(flags, 0)) return false;
    SDL_GL_MakeCurrent(window_, glContext_);
    if (config_.releaseDriverStartupCode) {
      if (const size_t bytes = ResidentCode::Release("libLLVM"))
        Log::Info("Gave back the resident pages of the GL driver's LLVM code ({} MB mapped)",
                  bytes >> 20);
    }
    softwareRenderer_ = IsSoftwareRenderer();
    if (softwareRenderer_ && config_.noMultisamplingOnSoftware) {
      if (askSamples > 0) Log::Info("{} draws on the CPU: no multisampling", rendererName_);
    } else if (askSamples > 0) {
      GLint maxSamples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      // Storage with more samples than the driver's limit is a GL error, so the wish is capped: 8
      // asked with a limit of 4 gives 4. Only the wish is set here; samples_ follows once the
      // framebuffer has been built.
      msaaAsked_ = std::min(askSamples, static_cast<int>(maxSamples));
    }
  }
  if (!config_.headless && !config_.icon.empty()) {
    // The surface made from these pixels points into them without copying, so this picture has to
    // outlive it; the surface is freed within the block.
    ImageData small = HalveTo(config_.icon, MaxWindowIconSide);
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(small.pixels.data(), small.width, small.height, 32,
                                           small.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  config_.icon = {};  // the window has its copy
  if (!config_.headless) SDL_ShowWindow(window_);
  // Where the host paces the frames the swap interval is left alone. A headless run gets 0, so its
  // swaps do not wait for a display.
  if (!HostPacesFrames()) SDL_GL_SetSwapInterval(config_.vsync && !config_.headless ? 1 : 0);
  const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString returns null on an error, and a std::string must not be built from null.
  glVersion_ = ver ? ver : "";
  // Goes before EnsureMultisampleTarget, which reads the size from the engine's config.
  UpdateDrawableSize();
  EnsureMultisampleTarget();
  Log::Info("Window {}x{} with {}, {}x multisampling", config_.width, config_.height, glVersion_,
            samples_);
  return true;
}

// Also keeps the name for the log lines in Init. It is searched for a part, not compared whole,
// because drivers put further details around the rasteriser's name.
bool SdlPlatform::IsSoftwareRenderer() {
  rendererName_ = GlRendererName();
  return rendererName_.find("llvmpipe") != std::string::npos ||
         rendererName_.find("softpipe") != std::string::npos ||
         rendererName_.find("SwiftShader") != std::string::npos;
}

// Runs in Init and before each drawn frame, and returns at once while the size is unchanged, so a
// resize costs one rebuild. With window multisampling msaaAsked_ stays 0 and nothing is built. An
// empty size leaves no target, and msaaFbo_ at 0 then means the window's own framebuffer.
void SdlPlatform::EnsureMultisampleTarget() {
  if (msaaAsked_ <= 0) return;
  const int w = engine_.config().screenWidth, h = engine_.config().screenHeight;
  if (msaaFbo_ && w == msaaWidth_ && h == msaaHeight_) return;
  DeleteMultisampleTarget();
  if (w <= 0 || h <= 0) return;
  // The resolve copies between framebuffers of one format: take the window's.
  GLint bits[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLenum kinds[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                           GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE,
                           GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
  for (int i = 0; i < 4; ++i)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, kinds[i], &bits[i]);
  // Red 5 and green 6 bits give RGB565, 8 bits each with alpha give RGBA8, and without alpha RGB8.
  // Depth and stencil need no such match, as only colour is resolved.
  const GLenum format = bits[0] == 5 && bits[1] == 6 ? GL_RGB565 : bits[3] > 0 ? GL_RGBA8 : GL_RGB8;
  GLuint fbo = 0, rb[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(2, rb);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaAsked_, format, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaAsked_, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Stored before the result is judged, so that DeleteMultisampleTarget can free the objects of a
  // refused framebuffer too.
  msaaFbo_ = fbo;
  msaaBuffers_[0] = rb[0];
  msaaBuffers_[1] = rb[1];
  if (!complete) {
    // The driver refuses it: go on without multisampling.
    Log::Info("The driver cannot multisample {}x{} pixels {} times: no multisampling", w, h,
              msaaAsked_);
    DeleteMultisampleTarget();
    // With the wish withdrawn, later frames return early instead of trying and logging the same
    // refusal again.
    msaaAsked_ = 0;
    samples_ = 0;
    return;
  }
  msaaWidth_ = w;
  msaaHeight_ = h;
  samples_ = msaaAsked_;
}

// Puts the names and the size back to 0, so a second call does nothing and the next
// EnsureMultisampleTarget builds afresh. A context must be current.
void SdlPlatform::DeleteMultisampleTarget() {
  if (!msaaFbo_) return;
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(2, msaaBuffers_);
  msaaFbo_ = 0;
  msaaBuffers_[0] = msaaBuffers_[1] = 0;
  msaaWidth_ = msaaHeight_ = 0;
}

void SdlPlatform::ResolveMultisampleTarget() {
  if (!msaaFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Both rectangles are the same because a multisampled source cannot be scaled or moved while it
  // is resolved.
  glBlitFramebuffer(0, 0, msaaWidth_, msaaHeight_, 0, 0, msaaWidth_, msaaHeight_,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The samples are not needed after the resolve (a tiled GPU then need not write them out).
  const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, attachments);
  // Leaves the window's framebuffer bound for reading as well, so WritePng reads the resolved
  // picture; glReadPixels fails on a multisampled framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Asked for 4 samples, it tries 4 and then 0; asked for 0, it stops after the first pass. The
// window is destroyed between tries because its pixel format is fixed when it is made. If the last
// try gets a window but no context, window_ stays set and the destructor destroys it.
bool SdlPlatform::OpenWindow(uint32_t flags, int samples) {
  // Multisampling smooths the tiles' edges; where the driver refuses it, go on without.
  for (const int n : {samples, 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, n > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, n);
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, config_.width, config_.height, flags);
    if (window_) glContext_ = SDL_GL_CreateContext(window_);
    if (glContext_ || n == 0) break;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_) {
    Log::Error("Cannot open a {}x{} window: {}", config_.width, config_.height, SDL_GetError());
    return false;
  }
  if (!glContext_) {
    Log::Error("Cannot create an OpenGL ES 3.0 context: {}", SDL_GetError());
    return false;
  }
  return true;
}

// Sets the factor from window units to drawable pixels: a 540x960 window with a 1080x1920 drawable
// gives 2 on both axes. An empty drawable changes nothing, so the last usable size stays in force.
void SdlPlatform::UpdateDrawableSize() {
  if (!window_) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw <= 0 || dh <= 0) return;
  pixelScaleX_ = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  pixelScaleY_ = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  engine_.SetScreenSize(dw, dh);
}

// Undoes the conversion HandleEvents applies to the mouse. With a screen height of 1920 and a
// scale of 2, the point (100, 1720) becomes (50, 100).
void SdlPlatform::ScreenToWindow(float sx, float sy, float& wx, float& wy) const {
  wx = sx / pixelScaleX_;
  wy = (static_cast<float>(engine_.config().screenHeight) - sy) / pixelScaleY_;
}

// There is one slot: a new request replaces one still waiting for its frame.
void SdlPlatform::RequestScreenshot(const std::string& path, uint64_t frame) {
  pendingShotPath_ = path;
  pendingShotFrame_ = frame;
}

void SdlPlatform::BeginFrame() {
  // KeepScreenAwake is called only when the setting has changed, not on every frame.
  if (Screen::sleepTimeout() != appliedSleepTimeout_) {
    appliedSleepTimeout_ = Screen::sleepTimeout();
    KeepScreenAwake(appliedSleepTimeout_ == Screen::NeverSleep);
  }
  HandleEvents();
}

// Empties SDL's queue each frame and hands positions on in drawable pixels counted from the bottom
// left. Events that may need a new picture also ask for a redraw, even where the input itself is
// ignored, as with a right click.
void SdlPlatform::HandleEvents() {
  SDL_Event e;
  const float h = static_cast<float>(engine_.config().screenHeight);
  const float w = static_cast<float>(engine_.config().screenWidth);
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: engine_.Quit(); break;
      case SDL_KEYUP: engine_.RequestRedraw(); break;
      case SDL_APP_WILLENTERBACKGROUND: engine_.SetApplicationPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: engine_.SetApplicationPaused(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_.SetApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine_.SetApplicationPaused(false);
        // A hidden window (another workspace, a browser tab in the background) is a background.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN) engine_.SetApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_SHOWN) engine_.SetApplicationPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.SetApplicationFocused(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.SetApplicationFocused(true);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize();
        // Shown, exposed, resized, restored: the window's pixels may be gone, draw them again.
        engine_.RequestRedraw();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        engine_.RequestRedraw();
        // A mouse event that SDL made from a touch is dropped, since the touch arrives as a finger
        // event.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // The mouse is pointer -1. SDL counts y downwards in window units, so at scale 2 and
        // height 1920 a press at y 100 is passed on as 1920 - 200 = 1720.
        engine_.InjectPointer(
            {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
             -1,
             {e.button.x * pixelScaleX_, h - e.button.y * pixelScaleY_}});
        break;
      case SDL_MOUSEMOTION:
        engine_.RequestRedraw();
        // Motion counts only while the left button is held, so plain hovering is not injected as a
        // drag.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
        engine_.InjectPointer({PointerEvent::Type::Move,
                               -1,
                               {e.motion.x * pixelScaleX_, h - e.motion.y * pixelScaleY_}});
        break;
      case SDL_MOUSEWHEEL: {
        engine_.RequestRedraw();
        // The precise value carries the fractions of a smooth wheel or touchpad; where it is zero
        // the whole notches are used. A flipped device reports the opposite sign, which is turned
        // back below.
        float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches != 0.0f) engine_.InjectWheel(notches);
        break;
      }
      case SDL_KEYDOWN:
        engine_.RequestRedraw();
        // Esc on a desktop or in a browser, the back key on a phone (SDL reports it as AC Back).
        if (e.key.repeat == 0 && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
          engine_.InjectBackKey();
        // Repeats are passed on here, unlike for the back key above, and InjectNavigation decides
        // which keys may use them.
        InjectNavigation(e.key.keysym.scancode, e.key.keysym.mod, e.key.repeat != 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        engine_.RequestRedraw();
        const auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                          : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                   : PointerEvent::Type::Move;
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // screen size and not by the pixel scale: y 0.25 at height 1920 becomes 1920 - 480 = 1440.
        engine_.InjectPointer(
            {type, static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * w, h - e.tfinger.y * h}});
        break;
      }
      default: break;
    }
  }
}

// Tab and the arrows act on key repeats too, so holding one keeps moving. Either Shift key turns
// Tab backwards.
void SdlPlatform::InjectNavigation(int scancode, int modifiers, bool repeat) {
  switch (scancode) {
    case SDL_SCANCODE_TAB:
      engine_.InjectNavKey((modifiers & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next);
      break;
    case SDL_SCANCODE_LEFT: engine_.InjectNavKey(NavKey::Left); break;
    case SDL_SCANCODE_RIGHT: engine_.InjectNavKey(NavKey::Right); break;
    case SDL_SCANCODE_UP: engine_.InjectNavKey(NavKey::Up); break;
    case SDL_SCANCODE_DOWN: engine_.InjectNavKey(NavKey::Down); break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
      // A held key presses once, as a held finger taps once.
      if (!repeat) engine_.InjectNavKey(NavKey::Activate);
      break;
    default: break;
  }
}

bool SdlPlatform::ShowsThisFrame() const {
  if (!config_.drawOnlyCapturedFrames) return true;
  // The frame number has to match exactly: a shot asked for a frame already past is not taken and
  // stays readable through pendingScreenshot.
  return !pendingShotPath_.empty() && Time::frameCount() == pendingShotFrame_;
}

// Has to run before Render and Present, which both go by the engine's drawsThisFrame. Without a
// context it is set to false.
void SdlPlatform::PrepareRender() {
  if (!glContext_) {
    engine_.SetDrawsThisFrame(false);
    return;
  }
  engine_.SetDrawsThisFrame(ShowsThisFrame());
  if (!pendingShotPath_.empty() && Time::frameCount() == pendingShotFrame_) engine_.RequestRedraw();
}

void SdlPlatform::Render() {
  if (!glContext_) return;
  // Also on a frame that is not drawn: the last drawn one is shown now, not a frame late.
  SwapIfPending();
  if (!engine_.drawsThisFrame()) return;
  EnsureMultisampleTarget();  // follows the window's size
  // When no multisampled target exists msaaFbo_ is 0, which is the window's framebuffer, so the
  // one call serves both cases.
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glViewport(0, 0, engine_.config().screenWidth, engine_.config().screenHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Reads whatever framebuffer is bound, so the caller must have resolved the frame first. The rows
// are packed tightly at 4 bytes a pixel: 540x960 takes 2,073,600 bytes.
bool SdlPlatform::WritePng(const std::string& path, int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the screen is opaque
  // GL's rows run from the bottom; stb's flip is one process-wide flag, so it is put back at once.
  stbi_flip_vertically_on_write(1);
  const bool written = stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
  stbi_flip_vertically_on_write(0);
  if (!written) {
    Log::Error("Cannot write the screenshot {}", path);
    return false;
  }
  Log::Info("Screenshot written: {}", path);
  return true;
}

// The zero time point stands for "not shown yet", so only the first call records a time and logs
// it.
void SdlPlatform::NoteFrameShown() {
  if (firstFrameShown_ != std::chrono::steady_clock::time_point{}) return;
  firstFrameShown_ = std::chrono::steady_clock::now();
  Log::Info("First frame on screen after {:.0f} ms",
            1e3 * std::chrono::duration<double>(firstFrameShown_ - ProcessStartTime()).count());
}

// Ends a drawn frame by swapping at once or, on a software renderer with a visible window, by
// leaving the swap to SwapIfPending in the next Render. A frame that was not drawn is neither
// resolved nor swapped, so the window keeps its last picture.
void SdlPlatform::Present() {
  if (!glContext_) {
    NoteFrameShown();  // headless without pixels: the first frame is done
    return;
  }
  if (!engine_.drawsThisFrame()) {
    if (config_.headless && config_.drawOnlyCapturedFrames)
      NoteFrameShown();  // nobody sees it: done
    return;
  }
  ResolveMultisampleTarget();
  // The capture comes after the resolve and before the swap, because the back buffer's contents
  // are undefined once it has been swapped.
  if (!pendingShotPath_.empty() && Time::frameCount() == pendingShotFrame_) {
    if (!WritePng(pendingShotPath_, engine_.config().screenWidth, engine_.config().screenHeight))
      ++screenshotFailures_;
    // Cleared after a failed write too, so a failure is counted once and not tried again.
    pendingShotPath_.clear();
  }
  if (config_.lateSwapOnSoftware && softwareRenderer_ && !config_.headless) {
    glFlush();  // the rasteriser's threads start now; the swap waits for them next frame
    swapPending_ = true;
    return;
  }
  SDL_GL_SwapWindow(window_);
  NoteFrameShown();
}

// Finishes what Present put off. The flag is cleared so that each flushed frame is swapped once,
// and the first frame is noted here because it reaches the window only with this swap.
void SdlPlatform::SwapIfPending() {
  if (!swapPending_) return;
  swapPending_ = false;
  // Charged to the present phase, where it would have been without the late swap.
  const auto start = std::chrono::steady_clock::now();
  // May block until the rasteriser has finished the frame, which is why the time around it is
  // measured.
  SDL_GL_SwapWindow(window_);
  NoteFrameShown();
  engine_.profile().Charge(
      Phase::Present,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace engine
