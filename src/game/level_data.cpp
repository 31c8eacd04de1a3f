#include "game/level_data.h"

#include <nlohmann/json.hpp>

std::optional<LevelData> LevelData::FromJson(const std::string& text, std::string* error) {
  try {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_object()) {
      if (error) *error = "the level is not a JSON object";
      return std::nullopt;
    }
    LevelData d;
    if (auto it = j.find("objectType"); it != j.end() && !it->is_null()) d.objectType = it->get<std::string>();
    if (auto it = j.find("comboCount"); it != j.end()) d.comboCount = it->get<int32_t>();
    if (auto it = j.find("imageCount"); it != j.end()) d.imageCount = it->get<int32_t>();
    return d;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}
