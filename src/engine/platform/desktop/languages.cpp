// The desktop's preferred languages: SDL's list of the system's locales.
#include "engine/platform/languages.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> PreferredLanguages() {
  std::vector<std::string> tags;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (const SDL_Locale* l = locales; l->language; ++l)
      tags.push_back(l->country ? std::string(l->language) + "-" + l->country
                                : std::string(l->language));
    SDL_free(locales);
  }
  return TidyLanguageTags(tags);
}

}  // namespace engine
