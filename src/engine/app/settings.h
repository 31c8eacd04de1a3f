#pragma once
// The application's settings, read once from "settings.json" in the asset folder: the package
// identifier, addresses, ad unit ids and the ads sandbox's behaviour. Keys are dotted paths
// ("ads.interstitialLoadDelay"). A missing file or key gives the default; a malformed file is
// reported once in the error log and gives defaults everywhere.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  // Loads `path`; returns false (with one error line naming the file) when it cannot be read.
  static bool Load(const std::string& path);
  static constexpr size_t MaxFileBytes = size_t{1} << 20;
  // Replaces the settings with a JSON text (tests).
  // False (with why, when asked, as "is not valid JSON: ..." and the like) for text that is not
  // a JSON object nesting at most MaxDepth deep; the settings are then all defaults.
  static bool LoadFromString(const std::string& json, std::string* why = nullptr);
  static constexpr size_t MaxDepth = 64;
  static void Clear();

  static bool Has(const std::string& key);
  static std::string String(const std::string& key, const std::string& fallback = "");
  static double Number(const std::string& key, double fallback = 0.0);
  // A whole number from lo to hi. Anything else under the key (1e300, 2.5, a text) gives the
  // fallback, with one error line per key naming the file and the value.
  static int64_t Int(const std::string& key, int64_t fallback, int64_t lo, int64_t hi);
  // A number from lo to hi (seconds, factors); out of range or not finite: the fallback, said once.
  static double NumberIn(const std::string& key, double fallback, double lo, double hi);
  static bool Bool(const std::string& key, bool fallback = false);
  // Sets one value (tests and command-line overrides). `jsonValue` is JSON: "1.5", "true", "\"x\"".
  static void Set(const std::string& key, const std::string& jsonValue);
};

}  // namespace engine
