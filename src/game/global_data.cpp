/*
 * Fills the content catalogue once at wake-up: one list of materials per theme folder, then the
 * level total and a shuffled order of the random levels. The lookups that follow take an image
 * index and wrap it round the list they read, so an index past the end still yields a picture or a
 * piece. The theme index is shared state: it selects the materials, the picture paths and the
 * picture names together, so changing it changes all three at once.
 */
#include "game/global_data.h"

#include <fmt/format.h>
#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/translation.h"
#include "utils/random_utils.h"

void GlobalData::OnAwake() {
  // Lists are added in the order of ThemeFolders, because the theme index addresses both; clearing
  // first keeps a second run from appending duplicates.
  tileMaterials.clear();
  for (const char* folder : ThemeFolders) tileMaterials.push_back(CreateMaterials(folder));
  LoadLevelCatalogue();
}

void GlobalData::LoadLevelCatalogue() {
  // Reset before anything can fail: each early return below then leaves a total of 0 and an empty
  // random order, not values from an earlier read.
  totalLevel = 0;
  randomLevels.clear();
  randomLevelIndex = 0;
  auto text = engine::Resources::LoadText("Levels/total");
  if (!text) return;  // the loader has said which file is missing
  const char* b = text->data();
  const char* e = b + text->size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  int32_t n = 0;
  auto [end, ec] = std::from_chars(b, e, n);
  const std::string file = engine::Resources::ResolvePath("Levels/total");
  // The number must use up the whole trimmed text: "120" passes, while "12a" stops at the "a" and
  // is refused, as is an empty file.
  if (ec != std::errc() || end != e) {
    engine::Log::Error("{} does not hold a whole number: {}; no level can be chosen", file,
                       engine::Log::Quote(std::string_view(b, static_cast<size_t>(e - b))));
    return;
  }
  if (n < 0 || n > MaxTotalLevels) {
    engine::Log::Error("{} says {} levels, which is not from 0 to {}; no level can be chosen", file,
                       n, MaxTotalLevels);
    return;
  }
  totalLevel = n;
  // A total of 17 gives levels 15, 16 and 17 to shuffle; a total below 15 leaves the list empty,
  // which GetRandomLevel handles.
  for (int32_t level = FirstRandomLevel; level <= totalLevel; ++level)
    randomLevels.push_back(level);
  RandomUtils::Shuffle(randomLevels);
}

std::vector<std::shared_ptr<engine::Material>> GlobalData::CreateMaterials(
    const std::string& folder) {
  std::vector<std::shared_ptr<engine::Material>> materials;
  materials.reserve(PicturesPerTheme);
  for (int k = 1; k <= PicturesPerTheme; ++k) {
    const std::string name = "Textures/" + folder + "/" + std::to_string(k);
    // Decoded when a level first shows it: a level uses one theme and a part of its pictures.
    auto material = engine::Material::CreateUnlit(engine::Texture::FromResource(name));
    material->name = name;
    materials.push_back(std::move(material));
  }
  return materials;
}

std::shared_ptr<engine::Material> GlobalData::GetTileMaterial(int32_t index) const {
  if (themeIndex < 0 || themeIndex >= static_cast<int32_t>(tileMaterials.size())) return nullptr;
  const auto& list = tileMaterials[static_cast<size_t>(themeIndex)];
  if (list.empty() || index < 0) return nullptr;
  // Index 43 in a list of 40 gives entry 3, made from the picture numbered 4, the same one
  // GetPicturePath names.
  return list[static_cast<size_t>(index) % list.size()];
}

std::string GlobalData::GetPicturePath(ObjectType type, int32_t index) const {
  if (index < 0) return {};
  if (type == ObjectType::CommonObject) {
    if (commonObjects.empty()) return {};
    const CubeObject* templ =
        commonObjects[static_cast<size_t>(index) % commonObjects.size()].get();
    return templ ? "Models/" + templ->gameObject()->name + ".png" : std::string();
  }
  if (themeIndex < 0 || themeIndex >= static_cast<int32_t>(ThemeFolders.size())) return {};
  // Files are numbered from 1 and indices from 0: index 43 gives 43 % 40 + 1 = 4.
  return std::string("Textures/") + ThemeFolders[static_cast<size_t>(themeIndex)] + "/" +
         std::to_string(index % PicturesPerTheme + 1) + ".png";
}

std::string GlobalData::PictureName(ObjectType type, int32_t index) const {
  std::string name;
  if (index >= 0 && type == ObjectType::CommonObject && !commonObjects.empty()) {
    const CubeObject* templ =
        commonObjects[static_cast<size_t>(index) % commonObjects.size()].get();
    if (templ) name = templ->gameObject()->name;
    for (char& c : name)
      if (c == '_') c = ' ';
  } else if (index >= 0 && themeIndex >= 0 &&
             themeIndex < static_cast<int32_t>(ThemeFolders.size())) {
    // The name lists of all themes are read together on the first request and kept in a mutable
    // cache, since this method is const. A missing file is therefore reported once, not at each
    // call.
    if (pictureNames_.empty()) {
      for (const char* folder : ThemeFolders) {
        // The entry is added before its file is read, so a theme without a file keeps an empty
        // list and the later themes stay at their own index.
        std::vector<std::string>& names = pictureNames_.emplace_back();
        const std::string file = std::string("Textures/") + folder + "/names.txt";
        const auto text = engine::Resources::LoadText(file);
        if (!text) {
          engine::Log::Error("{} is missing: pictures are read out by number", file);
          continue;
        }
        size_t at = 0;
        while (at < text->size()) {
          size_t end = text->find('\n', at);
          if (end == std::string::npos) end = text->size();
          std::string line = text->substr(at, end - at);
          // Drops the carriage return of a file with Windows line endings, which would otherwise
          // become part of the name.
          if (!line.empty() && line.back() == '\r') line.pop_back();
          // Blank lines are kept as empty names, so the lines after them still match their
          // pictures.
          names.push_back(std::move(line));
          at = end + 1;
        }
      }
    }
    const auto& names = pictureNames_[static_cast<size_t>(themeIndex)];
    const size_t k = static_cast<size_t>(index % PicturesPerTheme);
    if (k < names.size()) name = names[k];
  }
  if (name.empty())
    return engine::Format(engine::Tr("picture {number}"), {{"number", std::to_string(index + 1)}});
  return engine::Tr(name);
}

void GlobalData::RandomTheme() {
  themeIndex = engine::Random::Range(0, static_cast<int>(ThemeFolders.size()));
}

CubeObject* GlobalData::GetCommonObjectPrefab(int32_t index) const {
  if (commonObjects.empty() || index < 0) {
    engine::Log::Error("No 3D piece template for image {}: the template list is empty", index);
    return nullptr;
  }
  // Wraps exactly as GetPicturePath and PictureName do, so a piece, its icon and its name come
  // from one template.
  return commonObjects[static_cast<size_t>(index) % commonObjects.size()].get();
}

int32_t GlobalData::GetRandomLevel() {
  if (randomLevels.empty()) {
    // Fewer than 15 authored levels: there is no random order to take from.
    engine::Log::Error("No random levels: Levels/total is {}, random play needs at least {}",
                       totalLevel, FirstRandomLevel);
    // Falls back to the last authored level, or to 1 when the catalogue holds none.
    return totalLevel > 0 ? totalLevel : 1;
  }
  const int32_t level = randomLevels[static_cast<size_t>(randomLevelIndex)];
  // Steps through the shuffled order and starts again at its end, so no level repeats until each
  // has been given once.
  randomLevelIndex = (randomLevelIndex + 1) % static_cast<int32_t>(randomLevels.size());
  return level;
}
