// The desktop's clipboard: SDL's, while the video subsystem runs.
#include "engine/platform/clipboard.h"

#include <SDL.h>

namespace engine {

bool SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::string ClipboardText() {
  if (!SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();  // "" (never null) when SDL has none
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

}  // namespace engine
