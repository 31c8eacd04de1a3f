// The desktop's OpenGL ES context: remade at will, named by the driver, errors asked for.
#include "engine/platform/gl_context.h"

#include <GLES3/gl3.h>

namespace engine {

std::string GlRendererName() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer ? renderer : "";
}

bool GlMultisamplesInWindow() { return false; }
bool GlReportsErrorsItself() { return false; }

}  // namespace engine
