#pragma once
// The analytics service: gets the analytics SDK ready when it starts and offers the two general
// senders. Persistent, one instance (BaseLibs single-instance base), created with the boot scene.
//
// Depends on the analytics sink (sdk/analytics/analytics_sink.h). Nothing is sent through LogEvent
// or LogAdRevenue before the SDK's dependency check has reported "available"; the end-of-level
// event (Analytics::GameEnd) does not ask. It must not queue or retry refused sends.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/analytics/analytics_sink.h"
#include "utils/singletons.h"

class FirebaseManager : public BaseLibs::DontDestroyMonoSingleton<FirebaseManager> {
 public:
  ENGINE_COMPONENT_NAME(FirebaseManager)
  // Text to text, in the order the entries should be sent.
  using Dictionary = std::vector<std::pair<std::string, std::string>>;

  engine::analytics::DependencyStatus dependencyStatus =
      engine::analytics::DependencyStatus::UnavailableOther;
  bool isInitialized = false;

  void InitializeFirebase();
  bool IsInitialized() const { return isInitialized; }
  void LogEvent(const std::string& eventName, const std::optional<Dictionary>& data = std::nullopt);
  void LogAdRevenue(const std::string& adFormat, const std::string& adUnit, double revenue);

 protected:
  void Start() override;
};
