// Keeping the screen awake on the desktop: SDL's screen saver switch.
#include "engine/platform/wake_lock.h"

#include <SDL.h>

namespace engine {

void KeepScreenAwake(bool awake) {
  if (awake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace engine
