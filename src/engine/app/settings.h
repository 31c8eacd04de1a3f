#pragma once
// The application's settings, read once from "settings.json" in the asset folder: the package
// identifier, addresses, ad unit ids and the ads sandbox's behaviour. Keys are dotted paths
// ("ads.interstitialLoadDelay"). A missing file or key gives the default; a malformed file is
// reported once in the error log and gives defaults everywhere.

#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  // Loads `path`; returns false (with one error line naming the file) when it cannot be read.
  static bool Load(const std::string& path);
  // Replaces the settings with a JSON text (tests).
  static bool LoadFromString(const std::string& json);
  static void Clear();

  static bool Has(const std::string& key);
  static std::string String(const std::string& key, const std::string& fallback = "");
  static double Number(const std::string& key, double fallback = 0.0);
  static bool Bool(const std::string& key, bool fallback = false);
  // Sets one value (tests and command-line overrides). `jsonValue` is JSON: "1.5", "true", "\"x\"".
  static void Set(const std::string& key, const std::string& jsonValue);
};

}  // namespace engine
