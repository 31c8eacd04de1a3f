#include "services/config_manager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"

using engine::Log;

namespace {

// True for an empty text too, as all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for most negative values, which bytes above 127 would give where
// char is signed.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// A whole number under `key`, clamped to [0, max]; absent when the key is missing or null, and
// ignored with a log line when it holds something else.
std::optional<int32_t> BoundedCount(const nlohmann::json& j, const char* key, int32_t max) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) {
    Log::Info(std::string("Config ") + key + " ignored: not a number");
    return std::nullopt;
  }
  const double v = it->get<double>();
  if (!(v >= 0.0)) return 0;  // negative (a NaN cannot come from JSON)
  return v >= max ? max : static_cast<int32_t>(v);
}

}  // namespace

void from_json(const nlohmann::json& j, ConfigManager::AppConfig& c) {
  if (!j.is_object())
    throw nlohmann::json::type_error::create(302, "the configuration is not a JSON object", &j);
  if (auto it = j.find("androidReviewVersion"); it != j.end() && !it->is_null())
    c.androidReviewVersion = it->get<std::string>();
  c.interstitialFirstLevel =
      BoundedCount(j, "interstitialFirstLevel", ConfigManager::MaxInterstitialFirstLevel);
  c.interstitialFirstSeconds =
      BoundedCount(j, "interstitialFirstSeconds", ConfigManager::MaxInterstitialFirstSeconds);
}

void ConfigManager::ApplySettings() {
  configUrl = engine::Settings::String("configUrl", configUrl);
}

void ConfigManager::LoadConfig(const Action& successOrErrorCallback) {
  Log::Info("Load config");
  if (IsBlank(configUrl)) {
    Log::Info("Config url empty");
    ActionUtils::Execute(successOrErrorCallback);
    return;
  }
  engine::Ref<ConfigManager> self(this);
  StartTask(HttpGetTextCo(
      configUrl,
      [self, successOrErrorCallback](const std::string& body) {
        if (self) self->InitConfigJson(body);
        ActionUtils::Execute(successOrErrorCallback);
      },
      [successOrErrorCallback](const std::string& error) {
        Log::Info("Load config error: " + error);
        ActionUtils::Execute(successOrErrorCallback);
      }));
}

void ConfigManager::HttpGetText(const std::string& url, ActionOf<std::string> onSuccess,
                                ActionOf<std::string> onError) {
  StartTask(HttpGetTextCo(url, std::move(onSuccess), std::move(onError)));
}

engine::Task ConfigManager::HttpGetTextCo(std::string url, ActionOf<std::string> onSuccess,
                                          ActionOf<std::string> onError) {
  engine::HttpRequestHandle request = engine::HttpClient::Default().Get(url, nullptr);
  // A plain loop rather than WaitUntil with a capturing lambda: GCC 12 destroys such a
  // temporary inside co_await twice, which drops a reference to the request too many.
  while (!request->done()) co_await engine::NextFrame();
  const engine::HttpResponse result = request->result;
  if (result.ok)
    ActionUtils::Execute(onSuccess, result.body);
  else
    ActionUtils::Execute(onError, result.error);
}

void ConfigManager::InitConfigJson(const std::string& json) {
  // Like the engine's object mapper, an empty text (or JSON null) maps to no record at all.
  if (IsBlank(json)) return;
  try {
    const nlohmann::json parsed = nlohmann::json::parse(json);
    if (parsed.is_null()) return;
    // Built in a local first, so a throw leaves the old appConfig whole.
    AppConfig config = parsed.get<AppConfig>();
    Log::Info("Load config success");
    appConfig = std::move(config);
    isLoadConfigSuccess = true;
  } catch (const nlohmann::json::exception& e) {
    Log::Info(std::string("Parse config error: ") + e.what());
  }
}

bool ConfigManager::IsInReview() const {
  const auto& v = appConfig.androidReviewVersion;
  if (!v || IsBlank(*v)) return false;
  // Exact text match with no trimming: "1.2.0" matches neither "1.2" nor "1.2.0" with a space
  // after it.
  return *v == engine::Application::version();
}
