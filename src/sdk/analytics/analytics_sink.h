#pragma once
// The analytics sink: stands in for a mobile analytics SDK. It offers what the game's analytics
// service expects of one — a dependency check that finishes off the main thread and continues
// on it, a collection switch, and events with text, 64-bit integer and 64-bit float parameters.
//
// Each event sent while collection is on becomes one JSON line appended to "analytics.jsonl" in
// the data folder (Application::dataPath()):
//
//   {"event":"game_end","params":[{"name":"level","kind":"integer","value":5},
//    {"name":"result","kind":"text","value":"win"},{"name":"game_duration","kind":"float",
//    "value":93.5}],"time":"2026-12-22T21:30:00Z"}
//
//   event   the event name, as given
//   params  the parameters in the order they were given (an empty array for a bare event);
//           kind is "text" (a JSON string), "integer" (a JSON integer, 64-bit signed) or
//           "float" (a JSON number, 64-bit; non-finite values are written as null)
//   time    when the event was sent: Application::Now() in UTC, ISO 8601, whole seconds
//
// Lines are written whole and flushed one at a time, so a killed process leaves at most the
// line in flight; an unwritable file gives one error line per event naming the file.
//
// The dependency check runs on a worker thread and reports back through the MainThreadQueue.
// Its outcome comes from the setting "analytics.dependencyStatus" when that names a status
// (tests use it); otherwise the check asks whether the data folder can be written, because
// that is where events go. "analytics.dependencyCheckSeconds" (seconds, default 0; typical
// 0.1) holds the worker back, to see the not-yet-ready state by hand.
//
// Depends on the engine core, the settings and the main-thread queue. Main thread only, except
// the worker it starts itself. It must not know the game's events.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};
// "Available", "UnavailableOther", ...
const char* DependencyStatusName(DependencyStatus s);
// False when `name` is not one of the names above.
bool ParseDependencyStatus(std::string_view name, DependencyStatus& out);

struct Parameter {
  enum class Kind { Text, Integer, Float };
  std::string name;
  std::variant<std::string, int64_t, double> value;

  static Parameter Text(std::string name, std::string value) {
    return {std::move(name), std::move(value)};
  }
  static Parameter Integer(std::string name, int64_t value) { return {std::move(name), value}; }
  static Parameter Float(std::string name, double value) { return {std::move(name), value}; }
  Kind kind() const { return static_cast<Kind>(value.index()); }
};

inline constexpr const char* EventsFileName = "analytics.jsonl";
// At this size the events file becomes PreviousEventsFileName (replacing the one before) and a
// new one starts: a player's disk never fills with events.
inline constexpr size_t MaxEventsFileBytes = size_t{1} << 20;
inline constexpr const char* PreviousEventsFileName = "analytics.1.jsonl";

// Starts the dependency check; `onMainThread` runs with its outcome at a later poll of the
// main-thread queue, never inside this call. It is dropped if the engine goes first.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread);
// Blocks until every dependency check started so far has finished on its worker thread (its
// continuation still waits for the next frame). For tests and shutdown; never in a frame.
void WaitForDependencyChecks();

// Collection is on until switched off, as a freshly installed SDK has it.
void SetAnalyticsCollectionEnabled(bool enabled);
bool IsAnalyticsCollectionEnabled();

void LogEvent(std::string_view name);
void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);

// The events file of the current data folder, and its previous copy.
std::string EventsFilePath();
std::string PreviousEventsFilePath();

// Puts the sink back as a fresh install has it (collection on). Test hook.
void ResetForTesting();

}  // namespace engine::analytics
