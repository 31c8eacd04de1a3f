// The browser's WebGL 2 context: the canvas's own multisampling, the unmasked renderer name.
#include "engine/platform/gl_context.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {
namespace {

// clang-format off
EM_JS(char*, tripile_unmasked_renderer, (), {
  // The page's own check of WebGL 2 asked already (index.html): a second scratch context costs
  // about 10 ms more.
  if (typeof window.tripileRenderer === "string") return stringToNewUTF8(window.tripileRenderer);
  var name = "";
  try {
    var gl = document.createElement("canvas").getContext("webgl2");
    var ext = gl && gl.getExtension("WEBGL_debug_renderer_info");
    if (ext) name = String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "");
    var lose = gl && gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
  } catch (e) {
  }
  return stringToNewUTF8(name);
});
// clang-format on

}  // namespace

std::string GlRendererName() {
  char* s = tripile_unmasked_renderer();
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

bool GlMultisamplesInWindow() { return true; }
bool GlReportsErrorsItself() { return true; }

}  // namespace engine
