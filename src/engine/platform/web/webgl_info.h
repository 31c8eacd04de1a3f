#pragma once
// What WebGL hides: the renderer's real name (glGetString(GL_RENDERER) answers "WebKit WebGL"),
// through the page's WEBGL_debug_renderer_info on a throwaway canvas (the one the page checks
// WebGL 2 on at start-up, index.html, or one of its own), so it can be known before
// the game's context exists (a canvas keeps the attributes of its first context, multisampling
// among them). Empty when the browser does not tell.
//
// Browser build only (src/engine/platform/web/).

#include <string>

namespace engine::web {

std::string UnmaskedRenderer();

}  // namespace engine::web
