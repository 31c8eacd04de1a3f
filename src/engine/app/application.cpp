#include "engine/app/application.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
std::string& VersionName() {
  static std::string name = TRIPILE_VERSION;
  return name;
}
}  // namespace

std::string Application::version() { return VersionName(); }
void Application::SetVersion(std::string v) { VersionName() = std::move(v); }
void Application::ResetVersion() { VersionName() = TRIPILE_VERSION; }

int Application::targetFrameRate() { return Engine::current() ? Engine::current()->targetFrameRate : -1; }

void Application::SetTargetFrameRate(int fps) {
  if (Engine::current()) Engine::current()->targetFrameRate = fps;
}

bool Application::OpenURL(const std::string& url) {
  openedUrls_.push_back(url);
  if (headless_) {
    Log::Info("Open URL (headless, not launched): {}", url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("Cannot open {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
