// The browser's audio: Web Audio, always there; nothing to probe or silence.
#include "engine/platform/audio_device.h"

#include <SDL.h>

namespace engine {

bool SoundOutputLikely() { return true; }
void QuietSoundLibrary() {}

void WaitForFirstTick() {
  // SDL_Delay would never return here; the clock moves on its own.
  while (SDL_GetTicks64() == 0) {
  }
}

}  // namespace engine
