#include "engine/app/settings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/checked_number.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::string& SourceName() {
  static std::string name = "settings";
  return name;
}

// Keys whose bad value has been reported: a setting read every frame says so once.
std::set<std::string>& Reported() {
  static std::set<std::string> keys;
  return keys;
}

void ReportBad(const std::string& key, const nlohmann::json& value, const std::string& wanted) {
  if (!Reported().insert(key).second) return;
  Log::Error("{}: {} is {}, not {}; using the default", SourceName(), key,
             value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 80),
             wanted);
}

nlohmann::json& Root() {
  static nlohmann::json root = nlohmann::json::object();
  return root;
}

const nlohmann::json* Lookup(const std::string& key) {
  const nlohmann::json* node = &Root();
  std::stringstream ss(key);
  std::string part;
  while (std::getline(ss, part, '.')) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

}  // namespace

bool Settings::Load(const std::string& path) {
  std::string error;
  auto text = ReadFileCapped(path, MaxFileBytes, error);
  if (!text) {
    Log::Error("Cannot read settings file {}: {}; using defaults", path, error);
    Root() = nlohmann::json::object();
    return false;
  }
  SourceName() = path;
  if (!LoadFromString(*text)) {
    Log::Error("Settings file {} is not a JSON object; using defaults", path);
    return false;
  }
  return true;
}

bool Settings::LoadFromString(const std::string& json) {
  auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Root() = nlohmann::json::object();
    return false;
  }
  Root() = std::move(parsed);
  Reported().clear();
  return true;
}

void Settings::Clear() { Root() = nlohmann::json::object(); }

bool Settings::Has(const std::string& key) { return Lookup(key) != nullptr; }

std::string Settings::String(const std::string& key, const std::string& fallback) {
  const auto* n = Lookup(key);
  return (n && n->is_string()) ? n->get<std::string>() : fallback;
}

double Settings::Number(const std::string& key, double fallback) {
  const auto* n = Lookup(key);
  return (n && n->is_number()) ? n->get<double>() : fallback;
}

int64_t Settings::Int(const std::string& key, int64_t fallback, int64_t lo, int64_t hi) {
  const auto* n = Lookup(key);
  if (!n) return fallback;
  if (n->is_number_unsigned()) {
    const uint64_t u = n->get<uint64_t>();
    if (hi >= 0 && u <= static_cast<uint64_t>(hi) && static_cast<int64_t>(u) >= lo)
      return static_cast<int64_t>(u);
  } else if (n->is_number_integer()) {
    const int64_t v = n->get<int64_t>();
    if (v >= lo && v <= hi) return v;
  } else if (n->is_number_float()) {
    if (auto v = WholeNumberIn<int64_t>(n->get<double>(), lo, hi)) return *v;
  }
  ReportBad(key, *n, fmt::format("a whole number from {} to {}", lo, hi));
  return fallback;
}

double Settings::NumberIn(const std::string& key, double fallback, double lo, double hi) {
  const auto* n = Lookup(key);
  if (!n) return fallback;
  if (n->is_number()) {
    const double v = n->get<double>();
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
  }
  ReportBad(key, *n, fmt::format("a number from {} to {}", lo, hi));
  return fallback;
}

bool Settings::Bool(const std::string& key, bool fallback) {
  const auto* n = Lookup(key);
  return (n && n->is_boolean()) ? n->get<bool>() : fallback;
}

void Settings::Set(const std::string& key, const std::string& jsonValue) {
  auto v = nlohmann::json::parse(jsonValue, nullptr, false);
  if (v.is_discarded()) v = jsonValue;  // a bare word is a string
  nlohmann::json* node = &Root();
  std::stringstream ss(key);
  std::string part;
  std::vector<std::string> parts;
  while (std::getline(ss, part, '.')) parts.push_back(part);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!(*node)[parts[i]].is_object()) (*node)[parts[i]] = nlohmann::json::object();
    node = &(*node)[parts[i]];
  }
  if (!parts.empty()) (*node)[parts.back()] = v;
}

}  // namespace engine
