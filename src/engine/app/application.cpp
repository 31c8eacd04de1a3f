/*
 * Keeps process-wide application state behind static functions and turns page names into addresses
 * that can be opened. The version lives in a replaceable string, while the frame rate is read from
 * and written to the current engine. AssetPageUrl checks and encodes a page name for OpenURL, and
 * an empty result means there is nothing to open.
 */
#include "engine/app/application.h"

#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/open_url.h"
#endif

namespace engine {

namespace {
// A function-local static is built on first use, so static initialisers elsewhere can already ask
// for the version.
std::string& VersionName() {
  static std::string name = TRIPILE_VERSION;
  return name;
}
}  // namespace

std::string Application::version() { return VersionName(); }
void Application::SetVersion(std::string v) { VersionName() = std::move(v); }
void Application::ResetVersion() { VersionName() = TRIPILE_VERSION; }

int Application::targetFrameRate() { return Engine::current() ? Engine::current()->targetFrameRate : -1; }

// Without a current engine the value is dropped, not stored for a later one.
void Application::SetTargetFrameRate(int fps) {
  if (Engine::current()) Engine::current()->targetFrameRate = fps;
}

std::string Application::AssetPageUrl(const std::string& relativePath) {
  // Only plain names below the assets: letters, digits, '-', '_', '.', '/' between parts, no
  // empty, "." or ".." part, so the address can neither leave the folder nor carry a query.
  bool plain = !relativePath.empty() && relativePath.front() != '/' && relativePath.back() != '/';
  std::string part;
  for (size_t i = 0; plain && i <= relativePath.size(); ++i) {
    // The position past the end counts as a '/', so the last part meets the same check as the
    // others: "a/b" checks "a" at i = 1 and "b" at i = 3.
    const char c = i < relativePath.size() ? relativePath[i] : '/';
    if (c == '/') {
      plain = !part.empty() && part != "." && part != "..";
      part.clear();
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') {
      part += c;
    } else {
      plain = false;
    }
  }
  if (!plain) {
    Log::Error("The page \"{}\" is not a plain file name inside the assets; it is not opened", relativePath);
    return {};
  }
#ifdef __EMSCRIPTEN__
  return relativePath;
#else
  namespace fs = std::filesystem;
  // With an error code, a filesystem failure ends in the log line below and an empty result
  // instead of an exception.
  std::error_code ec;
  const fs::path file = fs::absolute(fs::path(assetsPath_) / relativePath, ec);
  if (ec || !fs::is_regular_file(file, ec)) {
    Log::Error("The page {} is missing from the assets folder; reinstall the game", (fs::path(assetsPath_) / relativePath).string());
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
      // High four bits first, then the low four: a space, 0x20, becomes "%20".
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
#endif
}

bool Application::OpenURL(const std::string& url) {
  // Recorded before any launch, so openedUrls also lists addresses that failed to open.
  openedUrls_.push_back(url);
  if (headless_) {
    Log::Info("Open URL (headless, not launched): {}", url);
    return false;
  }
#ifdef __EMSCRIPTEN__
  web::OpenInNewTab(url);
#else
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("Cannot open {}: {}", url, SDL_GetError());
    return false;
  }
#endif
  return true;
}

}  // namespace engine
