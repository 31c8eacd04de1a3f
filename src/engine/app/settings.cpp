/*
 * Holds the settings as one JSON tree for the whole process and reads values from it by dotted
 * key. Loading swaps in a complete new tree or, on failure, an empty one, so values of two files
 * never mix. The typed getters share Lookup to find a value and ReportBad to log one of the wrong
 * kind, then give the caller's fallback. The root is an object at all times: loads reject anything
 * else, and Set writes only below it.
 */
#include "engine/app/settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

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
  // insert tells whether the key is new; a known one has had its line already.
  if (!Reported().insert(key).second) return;
  // The replace handler keeps dump from throwing on invalid UTF-8, and the cut at 80 bytes keeps a
  // large value from flooding the log.
  Log::Error("{}: {} is {}, not {}; using the default", SourceName(), key,
             value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 80),
             wanted);
}

nlohmann::json& Root() {
  static nlohmann::json root = nlohmann::json::object();
  return root;
}

// Follows the key one part at a time: "ads.delay" finds "ads" in the root, then "delay" inside it.
// A missing part gives null without a message. The pointer leads into the shared tree, so it must
// not be kept across a load or a Set.
const nlohmann::json* Lookup(const std::string& key) {
  const nlohmann::json* node = &Root();
  std::stringstream ss(key);
  std::string part, path;
  while (std::getline(ss, part, '.')) {
    if (!node->is_object()) {
      // "ads": "x" holds none of the ads settings: said once, rather than every one of them
      // quietly taking its default.
      ReportBad(path, *node, "an object");
      return nullptr;
    }
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    path += (path.empty() ? "" : ".") + part;
  }
  return node;
}

// How deeply the value nests (a scalar is 1), counted without recursion: the file is outside
// input, and 100,000 brackets must not take the stack.
size_t Depth(const nlohmann::json& root) {
  size_t deepest = 0;
  // The vector serves as the stack. For {"a":{"b":1}} the root counts 1, the inner object 2 and
  // the number 3, so the result is 3.
  std::vector<std::pair<const nlohmann::json*, size_t>> todo{{&root, 1}};
  while (!todo.empty()) {
    // A copy, because pop_back and emplace_back would leave a reference into the vector dangling.
    const auto [node, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    if (node->is_structured())
      for (const auto& child : *node) todo.emplace_back(&child, depth + 1);
  }
  return deepest;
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
  // Set before parsing, so that later complaints about single values name this file.
  SourceName() = path;
  std::string why;
  if (!LoadFromString(*text, &why)) {
    Log::Error("Settings file {} {}; using defaults", path, why);
    return false;
  }
  return true;
}

bool Settings::LoadFromString(const std::string& json, std::string* why) {
  nlohmann::json parsed;
  std::string problem;
  try {
    parsed = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {  // a parse error, or a number overflow
    // "[json.exception.parse_error.101] parse error at line 1, column 6: ..." without its tag.
    std::string what = e.what();
    // Cuts everything up to and including the first "] ", which ends the library's tag.
    if (const size_t tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
    problem = "is not valid JSON: " + Log::Quote(what, 120);
  }
  if (problem.empty() && !parsed.is_object()) problem = "is not a JSON object";
  if (problem.empty() && Depth(parsed) > MaxDepth)
    problem = fmt::format("nests values more than {} deep", MaxDepth);
  if (!problem.empty()) {
    // A failed load also drops the settings that were there before.
    Root() = nlohmann::json::object();
    if (why) *why = problem;
    return false;
  }
  Root() = std::move(parsed);
  // New contents may be wrong in their own way, so each key can be reported again.
  Reported().clear();
  return true;
}

void Settings::Clear() { Root() = nlohmann::json::object(); }

// A key holding null counts as present; only a path that cannot be followed to its end is absent.
bool Settings::Has(const std::string& key) { return Lookup(key) != nullptr; }

std::string Settings::String(const std::string& key, const std::string& fallback) {
  const auto* n = Lookup(key);
  // A missing key takes the fallback silently; a value of another type, null included, is reported
  // first.
  if (n && !n->is_string()) ReportBad(key, *n, "a text");
  return (n && n->is_string()) ? n->get<std::string>() : fallback;
}

double Settings::Number(const std::string& key, double fallback) {
  const auto* n = Lookup(key);
  if (n && !n->is_number()) ReportBad(key, *n, "a number");
  return (n && n->is_number()) ? n->get<double>() : fallback;
}

int64_t Settings::Int(const std::string& key, int64_t fallback, int64_t lo, int64_t hi) {
  const auto* n = Lookup(key);
  if (!n) return fallback;
  // This test must come before is_number_integer, which is true for unsigned values as well and
  // would send those above the int64_t range through a signed conversion.
  if (n->is_number_unsigned()) {
    const uint64_t u = n->get<uint64_t>();
    // Without hi >= 0, a limit of -1 would turn into the largest uint64_t and let every value
    // pass. Once u <= hi holds, u fits in int64_t and can be compared with lo.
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
    // The finite test still matters when the caller passes an infinite limit.
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
  }
  ReportBad(key, *n, fmt::format("a number from {} to {}", lo, hi));
  return fallback;
}

bool Settings::Bool(const std::string& key, bool fallback) {
  const auto* n = Lookup(key);
  if (n && !n->is_boolean()) ReportBad(key, *n, "true or false");
  return (n && n->is_boolean()) ? n->get<bool>() : fallback;
}

void Settings::Set(const std::string& key, const std::string& jsonValue) {
  // Parses without exceptions: 1.5 becomes a number, while a word such as fast comes back
  // discarded and is stored as text.
  auto v = nlohmann::json::parse(jsonValue, nullptr, false);
  if (v.is_discarded()) v = jsonValue;  // a bare word is a string
  nlohmann::json* node = &Root();
  std::stringstream ss(key);
  std::string part;
  std::vector<std::string> parts;
  while (std::getline(ss, part, '.')) parts.push_back(part);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // Makes each step on the way an object, replacing whatever else is there: setting "ads.x" to 1
    // over "ads":"y" leaves "ads":{"x":1}. Indexing a missing key inserts null, which is replaced
    // the same way.
    if (!(*node)[parts[i]].is_object()) (*node)[parts[i]] = nlohmann::json::object();
    node = &(*node)[parts[i]];
  }
  // An empty key has no parts and changes nothing.
  if (!parts.empty()) (*node)[parts.back()] = v;
}

}  // namespace engine
