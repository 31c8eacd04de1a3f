/*
 * Appends game events as JSON lines to a size-capped file in the data folder, and reports
 * asynchronously whether that folder can take them. Both LogEvent overloads go through Write,
 * which drops events while collection is off, builds one line, rotates the file when needed and
 * appends. The dependency check takes its inputs on the main thread, probes the folder on a worker
 * where threads exist, and posts the outcome back to the main-thread queue. The switch and the
 * list of running checks are process-wide and unlocked, so callers stay on the main thread.
 */
#include "sdk/analytics/analytics_sink.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/main_thread_queue.h"

namespace engine::analytics {
namespace {

// Indexed by the numeric value of DependencyStatus, so the order must match the enum's:
// UnavailableMissing is 3 and finds the fourth name.
constexpr const char* kStatusNames[] = {
    "Available",
    "UnavailableDisabled",
    "UnavailableInvalid",
    "UnavailableMissing",
    "UnavailablePermission",
    "UnavailableUpdating",
    "UnavailableUpdateRequired",
    "UnavailableOther",
};

bool collectionEnabled = true;
// Holds the futures from std::async, because releasing the last reference to an unfinished one
// blocks until its thread ends.
std::vector<std::shared_future<void>> pendingChecks;  // main thread only

std::string UtcStamp(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The worker's half of the check: can events be written where they will go?
DependencyStatus ProbeDataFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return DependencyStatus::UnavailableMissing;
  // Asks about permission only and writes no test file, so a full disk still counts as Available.
  if (access(folder.c_str(), W_OK) != 0) return DependencyStatus::UnavailablePermission;
  return DependencyStatus::Available;
}

void Write(std::string_view name, const std::vector<Parameter>& parameters) {
  if (!collectionEnabled) return;
  nlohmann::json params = nlohmann::json::array();
  for (const Parameter& p : parameters) {
    nlohmann::json e;
    e["name"] = p.name;
    // kind() is the variant's index cast to Kind, so each std::get below fits only while Kind and
    // the variant list their types in the same order; a mismatch would throw.
    switch (p.kind()) {
      case Parameter::Kind::Text:
        e["kind"] = "text";
        e["value"] = std::get<std::string>(p.value);
        break;
      case Parameter::Kind::Integer:
        e["kind"] = "integer";
        e["value"] = std::get<int64_t>(p.value);
        break;
      case Parameter::Kind::Float: {
        const double v = std::get<double>(p.value);
        e["kind"] = "float";
        e["value"] = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
        break;
      }
    }
    params.push_back(std::move(e));
  }
  nlohmann::json line;
  line["event"] = std::string(name);
  line["params"] = std::move(params);
  line["time"] = UtcStamp(Application::Now());
  // Replace rather than throw on invalid UTF-8 in a name or a text value.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // With an empty folder the path below would be the bare file name, and events would land in the
  // working directory.
  if (Application::dataPath().empty()) {
    Log::Error("Cannot write analytics event \"{}\": no data folder is set", name);
    return;
  }
  const std::string path = EventsFilePath();
  // Rotated as the log is: at the cap the file becomes "analytics.1.jsonl" (one previous copy).
  {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing file sets ec, so the first event skips rotation. Otherwise the new line counts
    // too: 1,048,500 bytes plus a 100-byte line exceeds 1,048,576, so the old file moves away and
    // this line starts the new one. If the rename fails, the line is still appended to the old
    // file.
    const auto size = fs::file_size(path, ec);
    if (!ec && size + text.size() > MaxEventsFileBytes)
      fs::rename(path, PreviousEventsFilePath(), ec);
  }
  std::ofstream out(path, std::ios::app | std::ios::binary);
  // Flushing here makes a failed write show in the stream state, which is tested next.
  if (out) out << text << std::flush;
  // One line for a run of failures (a read-only or full folder), not one per event.
  static bool failing = false;
  if (!out && !failing)
    Log::Error("Cannot write analytics event \"{}\" to {}; further failures are not logged", name,
               path);
  // A successful write re-arms the message, so the next run of failures is reported once again.
  failing = !out;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  // A negative value becomes a huge size_t, so the one upper bound covers everything outside the
  // table.
  const auto i = static_cast<size_t>(s);
  return i < std::size(kStatusNames) ? kStatusNames[i] : "UnavailableOther";
}

// The match is exact and case-sensitive; `out` keeps its old value when nothing matches.
bool ParseDependencyStatus(std::string_view name, DependencyStatus& out) {
  for (size_t i = 0; i < std::size(kStatusNames); ++i)
    if (name == kStatusNames[i]) {
      out = static_cast<DependencyStatus>(i);
      return true;
    }
  return false;
}

void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) {
  // Settings are read here, on the main thread; the worker only gets copies.
  constexpr const char* kStatusKey = "analytics.dependencyStatus";
  bool forced = false;
  DependencyStatus forcedStatus = DependencyStatus::Available;
  if (Settings::Has(kStatusKey)) {
    const std::string name = Settings::String(kStatusKey);
    forced = ParseDependencyStatus(name, forcedStatus);
    if (!forced)
      Log::Error("Setting {} holds \"{}\", which is no dependency status; checking for real",
                 kStatusKey, name);
  }
  const double holdSeconds =
      std::max(0.0, Settings::Number("analytics.dependencyCheckSeconds", 0.0));
  const std::string folder = Application::dataPath();
  std::shared_ptr<MainThreadQueue::Inbox> inbox = MainThreadQueue::Get().inbox();

  const bool threads = ThreadsAvailable();
  // Mutable because the callback is moved out of the lambda when it posts, so the work can run
  // only once.
  auto work = [=, cb = std::move(onMainThread)]() mutable {
    // (without threads the wait comes before this runs)
    if (threads && holdSeconds > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
    const DependencyStatus status = forced ? forcedStatus : ProbeDataFolder(folder);
    // The callback is handed to the inbox, never called here, which keeps it off the worker
    // thread.
    inbox->Post([cb = std::move(cb), status] {
      if (cb) cb(status);
    });
  };
  if (!threads) {
    // No threads (the browser build): the check runs later on the main thread, after the same hold.
    MainThreadQueue::Get().After(holdSeconds, std::move(work));
    return;
  }
  // Finished checks are forgotten here; the running ones are kept for WaitForDependencyChecks.
  std::erase_if(pendingChecks, [](const std::shared_future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // The async policy forces a real thread; a deferred task would run only when somebody waited for
  // it.
  pendingChecks.push_back(std::async(std::launch::async, std::move(work)).share());
}

void WaitForDependencyChecks() {
  for (auto& f : pendingChecks) f.wait();
  pendingChecks.clear();
}

void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled = enabled; }
bool IsAnalyticsCollectionEnabled() { return collectionEnabled; }

void LogEvent(std::string_view name) { Write(name, {}); }
void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  Write(name, parameters);
}

std::string EventsFilePath() {
  return (std::filesystem::path(Application::dataPath()) / EventsFileName).string();
}
std::string PreviousEventsFilePath() {
  return (std::filesystem::path(Application::dataPath()) / PreviousEventsFileName).string();
}

void ResetForTesting() {
  // Waiting first keeps a check begun by one test from still running during the next.
  WaitForDependencyChecks();
  collectionEnabled = true;
}

}  // namespace engine::analytics
