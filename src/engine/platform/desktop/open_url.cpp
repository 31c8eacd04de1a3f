// Opening addresses on the desktop: SDL_OpenURL (the desktop's handler, no shell); shipped pages
// as file:// addresses of the installed files.
#include "engine/platform/open_url.h"

#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

bool OpenUrlWithSystem(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("Cannot open {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

std::string ShippedPageUrl(const std::string& assetsPath, const std::string& relativePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = fs::absolute(fs::path(assetsPath) / relativePath, ec);
  if (ec || !fs::is_regular_file(file, ec)) {
    Log::Error("The page {} is missing from the assets folder; reinstall the game",
               (fs::path(assetsPath) / relativePath).string());
    return {};
  }
  // file:// and the absolute path, every byte outside the unreserved set and '/' percent-encoded.
  std::string url = "file://";
  for (unsigned char c : file.lexically_normal().generic_string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace engine
