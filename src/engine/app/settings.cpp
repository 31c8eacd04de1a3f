#include "engine/app/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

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
  std::ifstream in(path);
  if (!in) {
    Log::Error("Cannot read settings file {}: it is missing or unreadable; using defaults", path);
    Root() = nlohmann::json::object();
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  if (!LoadFromString(buf.str())) {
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
