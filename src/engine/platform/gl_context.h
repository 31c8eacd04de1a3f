#pragma once
// What the window's GL context is like on this platform, for the shared SDL layer
// (sdl_platform.cpp) and the renderer.
//
// Desktop: a window's context can be made again, so it is made without multisampling and
// frames are drawn into a multisampled framebuffer of ours; glGetString(GL_RENDERER) names the
// renderer. Browser: a canvas keeps the attributes of its first context, multisampling among
// them, so multisampling is the canvas's own and must be chosen before the context exists; WebGL
// hides the renderer's real name (glGetString answers "WebKit WebGL"), which the page's
// WEBGL_debug_renderer_info tells on a throwaway canvas (the one the page checks WebGL 2 on at
// start-up, index.html, or one of its own).
//
// Depends on GLES/WebGL and the page only; backends desktop/gl_context.cpp and
// web/gl_context.cpp. Main thread only.

#include <string>

namespace engine {

// The renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)", "SwiftShader"...), empty when the
// driver does not tell. Desktop: of the current context. Browser: known before any context.
std::string GlRendererName();
// Multisampling is asked for with the window's context (and cannot change after), not drawn
// into a framebuffer of ours and resolved at each present.
bool GlMultisamplesInWindow();
// The driver reports GL errors on its own (WebGL on the console), and asking glGetError makes it
// wait for every command sent before (a browser's GPU process: up to 32 ms under SwiftShader).
bool GlReportsErrorsItself();

}  // namespace engine
