/*
 * Parses the analytics sink's file line by line, optionally keeping one event name; a file that
 * cannot be opened gives an empty list, and a malformed line throws.
 */
#include "support/analytics_events.h"

#include <fstream>

#include "sdk/analytics/analytics_sink.h"

std::vector<nlohmann::json> ReadAnalyticsEvents() {
  std::vector<nlohmann::json> out;
  std::ifstream in(engine::analytics::EventsFilePath());
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::vector<nlohmann::json> ReadAnalyticsEvents(const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& e : ReadAnalyticsEvents())
    if (e["event"] == name) out.push_back(e);
  return out;
}
