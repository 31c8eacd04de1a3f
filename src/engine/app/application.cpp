/*
 * Implements the application services that need more than a stored value: the version name, the
 * frame rate kept by the running engine, the headless switch and the opening of pages.
 * AssetPageUrl checks a name and builds an address without opening it; OpenURL takes an address
 * and launches it unless the run is headless.
 */
#include "engine/app/application.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "engine/platform/open_url.h"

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

int Application::targetFrameRate() {
  // Without a running engine the answer is -1, and SetTargetFrameRate then has no effect.
  return Engine::current() ? Engine::current()->targetFrameRate : -1;
}

void Application::SetHeadless(bool h) {
  headless_ = h;
  Haptics::SetHeadless(h);
}

void Application::SetTargetFrameRate(int fps) {
  if (Engine::current()) Engine::current()->targetFrameRate = fps;
}

std::string Application::AssetPageUrl(const std::string& relativePath) {
  // Only plain names below the assets: letters, digits, '-', '_', '.', '/' between parts, no
  // empty, "." or ".." part, so the address can neither leave the folder nor carry a query.
  bool plain = !relativePath.empty() && relativePath.front() != '/' && relativePath.back() != '/';
  std::string part;
  for (size_t i = 0; plain && i <= relativePath.size(); ++i) {
    // The loop goes one step past the end and reads a '/' there, so the last part is checked like
    // the others: "a/.." fails on that extra step, and "a//b" fails on its empty middle part.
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
    Log::Error("The page \"{}\" is not a plain file name inside the assets; it is not opened",
               relativePath);
    return {};
  }
  return ShippedPageUrl(assetsPath_, relativePath);
}

bool Application::OpenURL(const std::string& url) {
  // Recorded before the headless test, so openedUrls() lists the address in either mode.
  openedUrls_.push_back(url);
  if (headless_) {
    Log::Info("Open URL (headless, not launched): {}", url);
    return false;
  }
  return OpenUrlWithSystem(url);
}

}  // namespace engine
