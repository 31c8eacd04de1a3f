#pragma once
// The content catalogue, alive for the whole run: the piece templates, the 80 picture materials
// of the two themes (built once and shared by every tile of a picture), the number of authored
// levels and the shuffled order of the random levels (15 and up).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "game/cube_object.h"
#include "utils/singletons.h"

class GlobalData : public DontDestroyMonoSingleton<GlobalData> {
 public:
  ENGINE_COMPONENT_NAME(GlobalData)
  static constexpr std::array<const char*, 2> ThemeFolders{"Ingredients", "Candy"};
  static constexpr int PicturesPerTheme = 40;
  static constexpr int FirstRandomLevel = 15;
  // The most authored levels "Levels/total" may announce: 200 ship; a number from a damaged file
  // (2000000000) would otherwise ask for gigabytes for the random order alone.
  static constexpr int32_t MaxTotalLevels = 10000;

  // Set by the scene.
  engine::Ref<CubeObject> squarePrefab;
  std::vector<engine::Ref<CubeObject>> commonObjects;
  std::shared_ptr<engine::Material> tileBodyMaterial;  // the tile template's body; scenes tint it

  std::vector<std::vector<std::shared_ptr<engine::Material>>> tileMaterials;
  int32_t themeIndex = 0;
  int32_t totalLevel = 0;
  std::vector<int32_t> randomLevels;
  int32_t randomLevelIndex = 0;

  std::shared_ptr<engine::Material> GetTileMaterial(int32_t index) const;
  void RandomTheme();
  CubeObject* GetCommonObjectPrefab(int32_t index) const;
  CubeObject* GetSquarePrefab() const { return squarePrefab.get(); }
  // The flat picture of an image for the UI (the picks row): a tile's picture of the current
  // theme ("Textures/Candy/7.png"), or a 3D piece's icon beside its model ("Models/donut.png").
  // Empty when there is none.
  std::string GetPicturePath(ObjectType type, int32_t index) const;
  // What a picture is called, in the player's language: a tile's picture from its theme's
  // names.txt (line k names picture k), a 3D piece by its model's name ("ice_cream": "ice
  // cream"). "picture 7" when the list has no name for it.
  std::string PictureName(ObjectType type, int32_t index) const;
  int32_t GetRandomLevel();
  int32_t GetTotalLevel() const { return totalLevel; }

  // Reads "Levels/total" again and reshuffles the random order (tests change the assets).
  void LoadLevelCatalogue();

 protected:
  void OnAwake() override;

 private:
  std::vector<std::shared_ptr<engine::Material>> CreateMaterials(const std::string& folder);
  // Each theme's picture names, read when first asked for.
  mutable std::vector<std::vector<std::string>> pictureNames_;
};
