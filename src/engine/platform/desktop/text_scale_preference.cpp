// The desktop's text scale: GTK's GDK_DPI_SCALE, as the desktop session sets it.
#include <cstdlib>

#include "engine/platform/text_scale_preference.h"

namespace engine {

float SystemTextScale() {
  const char* env = std::getenv("GDK_DPI_SCALE");
  if (!env || !*env) return 1.0f;
  char* end = nullptr;
  const float scale = std::strtof(env, &end);
  return end != env && scale > 0.0f && scale < 10.0f ? scale : 1.0f;
}

}  // namespace engine
