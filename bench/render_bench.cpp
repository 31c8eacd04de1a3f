// CPU side of the 3D pass: gathering, culling, sorting and grouping a pile of square tiles (a
// lit body and two picture faces each) over the 80 shared picture materials, as one frame does.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

static void BM_BuildDrawList(benchmark::State& state) {
  engine::EngineConfig cfg;
  cfg.fixedDt = 1.0 / 60.0;
  engine::Engine e(cfg);
  engine::GameObject* camGo = e.CreateObject("Camera");
  camGo->transform()->localPosition = {0, 14, -6};
  camGo->transform()->SetLocalEulerAngles({65, 0, 0});
  auto* cam = camGo->AddComponent<engine::Camera>();

  auto body = engine::Material::CreateLit({0.97f, 0.95f, 0.9f, 1});
  auto tile = engine::Mesh::RoundedBox({1, 1, 0.25f}, 0.09f, 4);
  auto face = engine::Mesh::Quad(0.86f, 0.86f);
  std::vector<std::shared_ptr<engine::Material>> pictures;
  for (int i = 0; i < 80; ++i) pictures.push_back(engine::Material::CreateUnlit(engine::Texture::White()));
  auto add = [&](const std::shared_ptr<engine::Mesh>& m, const std::shared_ptr<engine::Material>& mat, engine::Transform* parent) {
    engine::GameObject* go = e.CreateObject("part", parent);
    go->AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
      r.mesh = m;
      r.material = mat;
    });
    return go;
  };
  const int pieces = static_cast<int>(state.range(0));
  for (int i = 0; i < pieces; ++i) {
    engine::GameObject* root = add(tile, body, nullptr);
    root->transform()->localPosition = {static_cast<float>(i % 9) - 4.0f, static_cast<float>(i / 81) * 0.3f,
                                        static_cast<float>((i / 9) % 9) - 4.0f};
    root->transform()->SetLocalEulerAngles({static_cast<float>(i * 37 % 360), static_cast<float>(i * 91 % 360), 0});
    root->transform()->localScale = glm::vec3(1.2f);
    add(face, pictures[static_cast<size_t>(i / 3 % 80)], root->transform())->transform()->localPosition = {0, 0, -0.126f};
    add(face, pictures[static_cast<size_t>(i / 3 % 80)], root->transform())->transform()->localPosition = {0, 0, 0.126f};
  }
  engine::DrawList list;
  for (auto _ : state) {
    list.Clear();
    list.Collect(*cam);
    benchmark::DoNotOptimize(list.groups().data());
  }
  state.counters["groups"] = static_cast<double>(list.groups().size());
  state.counters["instances"] = static_cast<double>(list.instances().size());
}
BENCHMARK(BM_BuildDrawList)->Arg(180)->Arg(600)->Unit(benchmark::kMicrosecond);
