/*
 * Runs the SDK's dependency check at start and lets the general senders through once the answer is
 * "available". The check's callback stores the status first and then switches collection on. Both
 * senders test that stored status, not isInitialized, and drop the event while it is anything
 * else.
 */
#include "services/analytics_service.h"

#include "engine/core/log.h"

namespace ea = engine::analytics;

void FirebaseManager::Start() {
  // The answer arrives through a callback, which tests this reference before it touches a field,
  // in case the component no longer exists by then.
  engine::Ref<FirebaseManager> self(this);
  ea::CheckAndFixDependenciesAsync([self](ea::DependencyStatus status) {
    if (!self) return;
    self->dependencyStatus = status;
    if (status == ea::DependencyStatus::Available)
      self->InitializeFirebase();
    else
      engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                         ea::DependencyStatusName(status));
  });
}

void FirebaseManager::InitializeFirebase() {
  engine::Log::Info("InitializeFirebase");
  ea::SetAnalyticsCollectionEnabled(true);
  isInitialized = true;
}

void FirebaseManager::LogEvent(const std::string& eventName,
                               const std::optional<Dictionary>& data) {
  if (dependencyStatus != ea::DependencyStatus::Available) return;
  // Absent and empty data take the same path: the event goes out by name alone.
  if (!data || data->empty()) {
    ea::LogEvent(eventName);
    return;
  }
  std::vector<ea::Parameter> params;
  params.reserve(data->size());
  // Each value is sent as text, so a pair such as {"level", "5"} goes out as the string "5", not
  // as a number.
  for (const auto& [key, value] : *data) params.push_back(ea::Parameter::Text(key, value));
  ea::LogEvent(eventName, params);
}

void FirebaseManager::LogAdRevenue(const std::string& adFormat, const std::string& adUnit,
                                   double revenue) {
  if (dependencyStatus != ea::DependencyStatus::Available) return;
  // The currency is fixed, so revenue must already be an amount in US dollars; nothing is
  // converted here.
  ea::LogEvent("ad_impression", {
                                    ea::Parameter::Text("ad_platform", "Admob"),
                                    ea::Parameter::Text("ad_source", "Admob"),
                                    ea::Parameter::Text("ad_unit_name", adUnit),
                                    ea::Parameter::Text("ad_format", adFormat),
                                    ea::Parameter::Float("value", revenue),
                                    ea::Parameter::Text("currency", "USD"),
                                });
}
