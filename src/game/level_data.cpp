/*
 * Turns a level's JSON text into a record in two separate stages. Parsing checks only syntax and
 * member types, and stops at the first problem; RangeProblem then judges whether the counts can be
 * played, so a caller needs both before using a record.
 */
#include "game/level_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/checked_number.h"

namespace {

// A member that must hold a 32-bit whole number; a float is taken only when it is whole and in
// range (5.0), never converted when it is not (1e30 has no 32-bit value).
bool ReadInt32(const nlohmann::json& j, const char* key, int32_t& out, std::string* error) {
  auto it = j.find(key);
  // A missing member is no error: the count keeps its default of 0, which RangeProblem later
  // refuses.
  if (it == j.end()) return true;
  std::optional<int32_t> v;
  // Unsigned is tested first because the library's integer test also accepts unsigned values, and
  // one above the signed 64-bit range would not survive the read as int64_t.
  if (it->is_number_unsigned()) {
    if (it->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX))
      v = static_cast<int32_t>(it->get<uint64_t>());
  } else if (it->is_number_integer()) {
    const int64_t i = it->get<int64_t>();
    if (i >= INT32_MIN && i <= INT32_MAX) v = static_cast<int32_t>(i);
  } else if (it->is_number_float()) {
    v = engine::WholeNumberIn<int32_t>(it->get<double>());
  }
  // The replace handler keeps dump from throwing on invalid UTF-8, and the cut at 40 characters
  // keeps a large value from flooding the message.
  if (!v) {
    if (error)
      *error = std::string(key) + " is " +
               it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40) +
               ", not a 32-bit whole number";
    return false;
  }
  out = *v;
  return true;
}

}  // namespace

std::optional<LevelData> LevelData::FromJson(const std::string& text, std::string* error) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    // Parsed again with exceptions only to say where the text breaks.
    try {
      [[maybe_unused]] const auto again = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
      if (error) *error = e.what();
    }
    return std::nullopt;
  }
  if (!j.is_object()) {
    if (error) *error = "the level is not a JSON object";
    return std::nullopt;
  }
  LevelData d;
  // An explicit null counts as missing and leaves the text empty.
  if (auto it = j.find("objectType"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) {
      if (error) *error = "objectType is not a text";
      return std::nullopt;
    }
    d.objectType = it->get<std::string>();
  }
  if (!ReadInt32(j, "comboCount", d.comboCount, error) ||
      !ReadInt32(j, "imageCount", d.imageCount, error))
    return std::nullopt;
  return d;
}

std::string LevelData::RangeProblem() const {
  if (comboCount < 1 || imageCount < 1)
    return "comboCount " + std::to_string(comboCount) + " and imageCount " +
           std::to_string(imageCount) + " must both be 1 or more";
  // Exactly 1000 matches pass; 1001 are refused.
  if (comboCount > MaxComboCount)
    return "comboCount " + std::to_string(comboCount) + " is more than " +
           std::to_string(MaxComboCount);
  return {};
}
