#pragma once
// The remote configuration: once per run, fetches a small JSON file over HTTP GET from
// `configUrl` and derives the review flag from it (is the installed version the one under store
// review?). Persistent, one instance (global single-instance base), created with the boot scene.
//
// Depends on the engine's HttpClient (polled each frame by HttpSystem; it fetches only http and
// https addresses, verifies TLS certificates, follows redirects only to http/https and refuses
// bodies above 64 KiB — each of those ends on this service's error path) and nlohmann/json.
// Main thread only. Every outcome goes to the information log; none is shown to the player.
// No time-out is set here: the start-up routine bounds its own wait.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "utils/action_utils.h"
#include "utils/singletons.h"

class ConfigManager : public DontDestroyMonoSingleton<ConfigManager> {
 public:
  ENGINE_COMPONENT_NAME(ConfigManager)

  // The configuration file's record: {"androidReviewVersion": "1.2.0",
  // "interstitialFirstLevel": 5, "interstitialFirstSeconds": 300}; other keys are ignored. The
  // two numbers are bounded when read (a value outside the bounds is the nearest bound; one that
  // is not a number is ignored with a log line, the rest of the file still counts).
  struct AppConfig {
    std::optional<std::string> androidReviewVersion;  // absent unless the file names one
    std::optional<int32_t> interstitialFirstLevel;
    std::optional<int32_t> interstitialFirstSeconds;
  };
  static constexpr int32_t MaxInterstitialFirstLevel = 1000;
  static constexpr int32_t MaxInterstitialFirstSeconds = 24 * 3600;

  std::string configUrl;
  AppConfig appConfig;
  bool isLoadConfigSuccess = false;

  // Sets configUrl from the setting "configUrl" (empty by default).
  void ApplySettings();

  // Starts the load; the callback runs once when it has ended, whatever the outcome (inside
  // this call when configUrl is empty).
  void LoadConfig(const Action& successOrErrorCallback);
  bool IsInReview() const;
  void HttpGetText(const std::string& url, ActionOf<std::string> onSuccess,
                   ActionOf<std::string> onError);
  engine::Task HttpGetTextCo(std::string url, ActionOf<std::string> onSuccess,
                             ActionOf<std::string> onError);
  void InitConfigJson(const std::string& json);
};
