#pragma once
// Builds the piece templates that GlobalData hands out: the square picture tile and the 3D
// objects listed in "Models/objects.json". Templates are inactive objects under `parent`;
// Instantiate makes the playing copies.

#include <memory>
#include <vector>

#include "engine/core/ray.h"
#include "engine/render/material.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class CubeObject;

struct PieceTemplates {
  CubeObject* square = nullptr;
  std::vector<CubeObject*> common;
  std::shared_ptr<engine::Material> bodyMaterial;  // shared by every tile's body, tinted per scene
};

PieceTemplates BuildPieceTemplates(engine::Engine& engine, engine::GameObject* parent);

// Tile dimensions at template scale (world units); the level scales pieces by 1.5 or 1.2.
inline constexpr float TileSize = 1.0f;
inline constexpr float TileThickness = 0.16f;
