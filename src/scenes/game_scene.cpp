#include "scenes/game_scene.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "game/bottom_collider.h"
#include "game/circle_rotate.h"
#include "game/game_manager.h"
#include "game/global_data.h"
#include "game/pile_tuning.h"
#include "scenes/game_ui.h"
#include "scenes/piece_templates.h"
#include "ui/play_area_fit.h"
#include "ui/play_layout.h"
#include "ui/play_panel.h"

namespace {

// The play area: the tray's inner size in world units (x across the screen, z up the screen).
constexpr float TrayWidth = 9.0f;
constexpr float TrayDepth = 13.0f;
constexpr float RimHeight = 0.35f;
constexpr float RimWidth = 0.4f;
constexpr float WallHeight = 6.0f;  // invisible walls that keep the pile on screen
// The walls stand on the rim's inner edge and reach far out under it: a tall pile pressing a
// tile standing against a thin wall pushed it past the wall's middle, and then out the far side.
constexpr float WallThickness = 2.0f;

engine::GameObject* BuildTray(engine::Engine& e) {
  engine::GameObject* ground = e.CreateObject("GroundBox");
  ground->layer = GameManager::PickableLayer;
  ground->AddComponent<engine::BoxCollider>([](engine::BoxCollider& c) {
    c.center = {0.0f, -0.5f, 0.0f};
    c.size = {TrayWidth + 2.0f, 1.0f, TrayDepth + 2.0f};
  });
  ground->AddComponent<BottomCollider>();

  auto trayMaterial = engine::Material::CreateLit(engine::Color(0.98f, 0.96f, 0.93f, 1.0f));
  trayMaterial->name = "tray";
  // The tray's look stays when the floor switches off at the end of a level; only what holds
  // the pile up (the floor and the walls) goes, so the pieces fall away through it.
  engine::GameObject* tray = e.CreateObject("Tray");
  engine::GameObject* board = e.CreateObject("Board", tray->transform());
  board->transform()->localPosition = {0.0f, -0.25f, 0.0f};
  board->AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
    r.mesh = engine::Mesh::RoundedBox({TrayWidth + 0.8f, 0.5f, TrayDepth + 0.8f}, 0.4f, 4);
    r.material = trayMaterial;
  });

  auto rimMaterial = engine::Material::CreateLit(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  rimMaterial->name = "rim";
  // The rim's four sides, `thickness` wide, around the tray's inner area.
  struct Wall {
    glm::vec3 center, size;
  };
  auto sides = [](float thickness) {
    const float hw = TrayWidth / 2 + thickness / 2, hd = TrayDepth / 2 + thickness / 2;
    return std::array<Wall, 4>{Wall{{-hw, 0, 0}, {thickness, 1, TrayDepth + 2 * thickness}},
                               Wall{{hw, 0, 0}, {thickness, 1, TrayDepth + 2 * thickness}},
                               Wall{{0, 0, -hd}, {TrayWidth + 2 * thickness, 1, thickness}},
                               Wall{{0, 0, hd}, {TrayWidth + 2 * thickness, 1, thickness}}};
  };
  // Opposite rims share a mesh, so the four draw as two instanced draws.
  std::vector<std::pair<glm::vec3, std::shared_ptr<engine::Mesh>>> rimMeshes;
  auto rimMesh = [&](const glm::vec3& size) {
    for (const auto& [s, m] : rimMeshes)
      if (s == size) return m;
    rimMeshes.emplace_back(size, engine::Mesh::BeveledBox(size, 0.15f));
    return rimMeshes.back().second;
  };
  for (const Wall& w : sides(RimWidth)) {
    engine::GameObject* rim = e.CreateObject("Rim", tray->transform());
    rim->transform()->localPosition = {w.center.x, RimHeight / 2, w.center.z};
    rim->AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
      r.mesh = rimMesh({w.size.x, RimHeight, w.size.z});
      r.material = rimMaterial;
    });
  }
  for (const Wall& w : sides(WallThickness)) {
    engine::GameObject* wall = e.CreateObject("Wall", ground->transform());
    wall->transform()->localPosition = {w.center.x, WallHeight / 2, w.center.z};
    wall->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& c) {
      c.size = {w.size.x, WallHeight, w.size.z};
    });
  }
  return ground;
}

}  // namespace

void BuildGameScene(engine::Engine& e) {
  // The piles this scene drops want the game's hold for big ones (game/pile_tuning.h).
  if (auto* physics = e.GetSystem<engine::PhysicsSystem>())
    physics->SetBigPileRule(PileTuning::Settings());
  engine::GameObject* bg = e.CreateObject("Background");
  auto* background = bg->AddComponent<engine::SpriteRenderer>();

  engine::GameObject* pivot = e.CreateObject("CameraRotate");
  engine::GameObject* camGo = e.CreateObject("Camera3D", pivot->transform());
  camGo->transform()->localPosition = {0.0f, 17.0f, -5.5f};
  camGo->transform()->SetLocalEulerAngles({72.0f, 0.0f, 0.0f});
  auto* camera =
      camGo->AddComponent<engine::Camera>([](engine::Camera& c) { c.fieldOfView = 52.0f; });

  engine::GameObject* ground = BuildTray(e);

  engine::GameObject* spinner = e.CreateObject("DropPoint");
  auto* circle = spinner->AddComponent<CircleRotate>();
  circle->SetEnabled(false);
  engine::GameObject* spawn = e.CreateObject("SpawnPoint", spinner->transform());
  spawn->transform()->localPosition = {2.0f, 12.0f, 0.0f};

  engine::GameObject* gmGo = e.CreateObject("GameManager");
  auto* gm = gmGo->AddComponent<GameManager>();
  GameSceneRefs refs;
  refs.groundBox = engine::Ref<engine::GameObject>(ground);
  refs.background = engine::Ref<engine::SpriteRenderer>(background);
  refs.backgroundColors = {{0.62f, 0.80f, 0.96f, 1.0f},
                           {0.66f, 0.90f, 0.80f, 1.0f},
                           {0.99f, 0.80f, 0.68f, 1.0f},
                           {0.80f, 0.75f, 0.96f, 1.0f},
                           {0.98f, 0.75f, 0.84f, 1.0f}};
  refs.camera3d = engine::Ref<engine::Camera>(camera);
  refs.cameraRotate = engine::Ref<engine::GameObject>(pivot);
  if (GlobalData* g = GlobalData::Instance()) refs.cubeMaterial = g->tileBodyMaterial;
  refs.cubeColor = {1.0f, 0.97f, 0.90f, 1.0f};
  refs.spawnPoint = engine::Ref<engine::GameObject>(spawn);
  refs.circleRotate = engine::Ref<CircleRotate>(circle);
  const GameUI ui = BuildGameUI(e, *gm, refs);
  gm->SetSceneRefs(refs);

  // The tray, the pile and the lifted pieces framed between the top bar and the buttons, at
  // every screen size (the tray's outer edge is its inner size plus the 0.4-unit rim).
  auto* fit = camGo->AddComponent<PlayAreaFit>([&](PlayAreaFit& f) {
    f.boxMin = {-(TrayWidth / 2 + 0.4f), -0.5f, -(TrayDepth / 2 + 0.4f)};
    f.boxMax = {TrayWidth / 2 + 0.4f, RimHeight, TrayDepth / 2 + 0.4f};
    f.liftedMin = {-TrayWidth / 2, CubeObject::SelectedHeight, -TrayDepth / 2};
    f.liftedMax = {TrayWidth / 2, CubeObject::SelectedHeight, TrayDepth / 2};
    f.topRects = ui.topRects;
    f.controlRects = ui.controlRects;
  });
  if (ui.playPanel && ui.playPanel->layout)
    ui.playPanel->layout->fit = engine::Ref<PlayAreaFit>(fit);
}
