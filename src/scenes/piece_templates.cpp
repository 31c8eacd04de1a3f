/*
 * Makes the inactive objects that playing pieces are copied from: one square tile from generated
 * meshes, and one object for each usable model in a JSON list. Both kinds start in MakePieceRoot
 * and then receive a collider, a renderer and a CubeObject. A bad entry costs only that piece, and
 * a missing or malformed list leaves `common` empty while the square is still built.
 */
#include "scenes/piece_templates.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "game/cube_object.h"
#include "game/game_manager.h"

namespace {

// Deactivates the object before adding anything to it, so no component of a template is ever added
// to an active object.
engine::GameObject* MakePieceRoot(engine::Engine& e, engine::GameObject* parent,
                                  const std::string& name) {
  engine::GameObject* go = e.CreateObject(name, parent->transform());
  go->SetActive(false);
  go->layer = GameManager::PickableLayer;
  go->AddComponent<engine::Rigidbody>();
  return go;
}

// The body uses the shared material passed in. The two faces get a mesh but no material here, and
// the CubeObject keeps references to their renderers.
CubeObject* BuildSquare(engine::Engine& e, engine::GameObject* parent,
                        const std::shared_ptr<engine::Material>& body) {
  engine::GameObject* go = MakePieceRoot(e, parent, "Square");
  go->AddComponent<engine::BoxCollider>([](engine::BoxCollider& c) {
    c.size = {TileSize, TileThickness, TileSize};
  });
  go->AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
    r.mesh = engine::Mesh::BeveledBox({TileSize, TileThickness, TileSize}, 0.07f);
    r.material = body;
  });
  // The picture on both faces, a hair above the body so it never fights the body's depth.
  auto faceMesh = engine::Mesh::Quad(0.84f * TileSize, 0.84f * TileSize);
  // The opposite pitches of 90 and -90 lay the two quads flat, facing away from each other.
  auto makeFace = [&](const char* name, float y, float pitch) {
    engine::GameObject* f = e.CreateObject(name, go->transform());
    f->layer = GameManager::PickableLayer;
    f->transform()->localPosition = {0.0f, y, 0.0f};
    f->transform()->SetLocalEulerAngles({pitch, 0.0f, 0.0f});
    return f->AddComponent<engine::MeshRenderer>(
        [&](engine::MeshRenderer& r) { r.mesh = faceMesh; });
  };
  auto* cube =
      go->AddComponent<CubeObject>([](CubeObject& c) { c.objectType = ObjectType::Square; });
  // Half the thickness plus the gap: 0.08 + 0.002 puts the face at 0.082, and its twin at -0.082.
  cube->face1 =
      engine::Ref<engine::MeshRenderer>(makeFace("Face1", TileThickness / 2 + 0.002f, 90.0f));
  cube->face2 =
      engine::Ref<engine::MeshRenderer>(makeFace("Face2", -TileThickness / 2 - 0.002f, -90.0f));
  return cube;
}

// Skipped entries leave no hole in the result, so an index into it need not match the index in the
// list.
std::vector<CubeObject*> BuildCommon(engine::Engine& e, engine::GameObject* parent) {
  std::vector<CubeObject*> out;
  auto text = engine::Resources::LoadText("Models/objects");
  if (!text) return out;
  // With exceptions turned off, broken JSON gives a discarded value, which fails the array test
  // below.
  auto list = nlohmann::json::parse(*text, nullptr, false);
  if (!list.is_array()) {
    engine::Log::Error("Models/objects.json is not a JSON list of models");
    return out;
  }
  auto material = engine::Material::CreateLit(engine::Color(1.0f));
  material->name = "piece-vertex-colour";
  const std::string listing = engine::Resources::ResolvePath("Models/objects");
  for (size_t i = 0; i < list.size(); ++i) {
    // Every entry is checked by hand: the JSON library's typed reads throw on a wrong type.
    const auto& entry = list[i];
    const auto file = entry.is_object() ? entry.find("file") : entry.end();
    // The object test comes first, so `file` is only looked at when it belongs to an object.
    if (!entry.is_object() || file == entry.end() || !file->is_string()) {
      engine::Log::Error("{}: entry {} has no text \"file\"; the piece is skipped", listing, i);
      continue;
    }
    const std::string fileName = file->get<std::string>();
    std::string name = fileName;
    // The name is optional and falls back to the file name, but one of the wrong type drops the
    // piece.
    if (auto n = entry.find("name"); n != entry.end()) {
      if (!n->is_string()) {
        // The replace handler keeps dump from throwing on invalid UTF-8, and the cut at 40 keeps
        // the log line short.
        engine::Log::Error(
            "{}: entry {} ({}) has a \"name\" that is not a text ({}); the piece is skipped",
            listing, i, fileName,
            n->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40));
        continue;
      }
      name = n->get<std::string>();
    }
    const std::string path = engine::Resources::ResolvePath(fileName);
    if (path.empty()) {
      // An empty reason means the name is acceptable and the file simply isn't there.
      const std::string why = engine::Resources::NameProblem(fileName);
      engine::Log::Error("{}: entry {} ({}): the model file {} {}; the piece is skipped", listing,
                         i, name, fileName, why.empty() ? "is missing" : "is refused: " + why);
      continue;
    }
    auto mesh = engine::Mesh::Load(path);
    if (!mesh) continue;  // the loader named the file
    engine::GameObject* go = MakePieceRoot(e, parent, name);
    // The collider is given vertex positions only, without the triangles.
    std::vector<glm::vec3> points;
    points.reserve(mesh->vertices.size());
    for (const auto& v : mesh->vertices) points.push_back(v.position);
    go->AddComponent<engine::MeshCollider>([&](engine::MeshCollider& c) { c.SetPoints(points); });
    go->AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
      r.mesh = mesh;
      r.material = material;
    });
    out.push_back(go->AddComponent<CubeObject>(
        [](CubeObject& c) { c.objectType = ObjectType::CommonObject; }));
  }
  return out;
}

}  // namespace

// The material is created here so that the caller gets the very one the square's body uses.
PieceTemplates BuildPieceTemplates(engine::Engine& e, engine::GameObject* parent) {
  PieceTemplates t;
  t.bodyMaterial = engine::Material::CreateLit(engine::Color(1.0f));
  t.bodyMaterial->name = "tile-body";
  t.square = BuildSquare(e, parent, t.bodyMaterial);
  t.common = BuildCommon(e, parent);
  return t;
}
