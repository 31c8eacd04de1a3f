#pragma once
// Reads the analytics sink's events file back for tests: one parsed JSON object per line.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

std::vector<nlohmann::json> ReadAnalyticsEvents();
// Events of that name only.
std::vector<nlohmann::json> ReadAnalyticsEvents(const std::string& name);
