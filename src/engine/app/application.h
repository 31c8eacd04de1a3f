#pragma once
// Application services: version and package identifier, the data and asset folders, the target
// frame rate, opening addresses with the system, and the local wall clock (shiftable in tests,
// so that rules such as "three minutes since the last ad" can be tested without waiting).
//
// Depends on the engine core and the platform layer (engine/platform: opening addresses, the
// haptics' headless switch); never on a particular platform.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // The installed build's version name, e.g. "0.1.0". A store build may carry letters
  // ("1.4.0-rc1"); SetVersion stands in for such a build (tests), ResetVersion goes back.
  static std::string version();
  static void SetVersion(std::string v);
  static void ResetVersion();
  static const std::string& identifier() { return identifier_; }
  static void SetIdentifier(std::string id) { identifier_ = std::move(id); }

  static const std::string& dataPath() { return dataPath_; }
  static void SetDataPath(std::string p) { dataPath_ = std::move(p); }
  static const std::string& assetsPath() { return assetsPath_; }
  static void SetAssetsPath(std::string p) { assetsPath_ = std::move(p); }

  static bool isHeadless() { return headless_; }
  // Also tells the platform layers that open devices (haptics) whether they may.
  static void SetHeadless(bool h);

  // Frames per second the loop paces to; applied to the running Engine.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Opens an address with the system (SDL_OpenURL: no shell is involved). Headless runs record
  // the address and log it instead of starting a browser. Returns false when nothing opened it.
  static bool OpenURL(const std::string& url);
  // The address of a page shipped among the assets ("privacy-policy.html"): a file URL of the
  // installed file on the desktop, the page's own relative address in the browser build (the
  // site serves it beside the game). Empty, with one error line naming the page, when the name
  // is not a plain relative path inside the assets or the file is missing.
  static std::string AssetPageUrl(const std::string& relativePath);
  static const std::vector<std::string>& openedUrls() { return openedUrls_; }
  static void ClearOpenedUrls() { openedUrls_.clear(); }

  // Local wall-clock time, plus an offset that tests advance.
  static std::chrono::system_clock::time_point Now() {
    return std::chrono::system_clock::now() + clockOffset_;
  }
  static void AdvanceClock(std::chrono::system_clock::duration d) { clockOffset_ += d; }
  static void ResetClock() { clockOffset_ = {}; }

 private:
  static inline std::string identifier_ = "com.tripile.game";
  static inline std::string dataPath_;
  static inline std::string assetsPath_;
  static inline bool headless_ = true;
  static inline std::vector<std::string> openedUrls_;
  static inline std::chrono::system_clock::duration clockOffset_{};
};

}  // namespace engine
