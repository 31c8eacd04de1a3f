// CPU side of the 3D pass: gathering, culling, sorting and grouping a pile of square tiles (a
// lit body and two picture faces each) over the 80 shared picture materials, as one frame does.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {
// Builds three objects per piece, a root with the body mesh and two face children, so 180 pieces
// give 540 mesh renderers and 600 give 1800. Nothing here is random or moves by itself: each run
// measures the same pile, which keeps its numbers comparable.
engine::Camera* BuildPile(engine::Engine& e, int pieces) {
  engine::GameObject* camGo = e.CreateObject("Camera");
  camGo->transform()->localPosition = {0, 14, -6};
  camGo->transform()->SetLocalEulerAngles({65, 0, 0});
  auto* cam = camGo->AddComponent<engine::Camera>();

  auto body = engine::Material::CreateLit({0.97f, 0.95f, 0.9f, 1});
  auto tile = engine::Mesh::RoundedBox({1, 1, 0.25f}, 0.09f, 4);
  auto face = engine::Mesh::Quad(0.86f, 0.86f);
  // Eighty separate material objects, all made from Texture::White(): the faces differ by material
  // and not by image.
  std::vector<std::shared_ptr<engine::Material>> pictures;
  pictures.reserve(80);
  for (int i = 0; i < 80; ++i)
    pictures.push_back(engine::Material::CreateUnlit(engine::Texture::White()));
  // A null parent makes the root of a piece. The new object is returned so that the caller can
  // place it, or hang further parts under it.
  auto add = [&](const std::shared_ptr<engine::Mesh>& m,
                 const std::shared_ptr<engine::Material>& mat, engine::Transform* parent) {
    engine::GameObject* go = e.CreateObject("part", parent);
    go->AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
      r.mesh = m;
      r.material = mat;
    });
    return go;
  };
  for (int i = 0; i < pieces; ++i) {
    engine::GameObject* root = add(tile, body, nullptr);
    // Fills layers of 9 by 9, x first, then z, then a new layer 0.3 higher. The divisions are
    // whole-number ones, done before the casts: piece 100 gives x = 1 - 4 = -3, z = 11 % 9 - 4 =
    // -2 and y = 1 * 0.3. So 180 pieces make three layers, the last one partly filled.
    root->transform()->localPosition = {static_cast<float>(i % 9) - 4.0f,
                                        static_cast<float>(i / 81) * 0.3f,
                                        static_cast<float>((i / 9) % 9) - 4.0f};
    // Steps of 37 and 91 degrees turn neighbours differently while staying repeatable: piece 10
    // gets 370 % 360 = 10 and 910 % 360 = 190.
    root->transform()->SetLocalEulerAngles(
        {static_cast<float>(i * 37 % 360), static_cast<float>(i * 91 % 360), 0});
    root->transform()->localScale = glm::vec3(1.2f);
    // Three pieces in a row share a picture, and the pictures start again at piece 240. With 180
    // pieces only materials 0 to 59 are used; with 600 all 80 are.
    add(face, pictures[static_cast<size_t>(i / 3 % 80)], root->transform())
        ->transform()
        ->localPosition = {0, 0, -0.126f};
    // The body is 0.25 deep, so its surface lies at 0.125. The faces at 0.126 stand just clear of
    // it on both sides; at the same depth the two surfaces would fight for the same pixels.
    add(face, pictures[static_cast<size_t>(i / 3 % 80)], root->transform())
        ->transform()
        ->localPosition = {0, 0, 0.126f};
  }
  return cam;
}
}  // namespace

// Adds no system and runs no frame: Collect is called directly on the camera, so the time is that
// of the draw list alone and no GL context is needed.
static void BM_BuildDrawList(benchmark::State& state) {
  engine::EngineConfig cfg;
  cfg.fixedDt = 1.0 / 60.0;
  engine::Engine e(cfg);
  engine::Camera* cam = BuildPile(e, static_cast<int>(state.range(0)));
  engine::DrawList list;
  list.Collect(*cam);  // the buffers grow once, on the first frame of a level
  // Read after the first Collect, so that growing the buffers is not charged to the measured
  // frames.
  const size_t before = bench::AllocationCount();
  for (auto _ : state) {
    // One pass of the loop is one frame's list, refilled in place. Handing the groups' pointer to
    // DoNotOptimize keeps the compiler from treating the result as unused.
    list.Clear();
    list.Collect(*cam);
    benchmark::DoNotOptimize(list.groups().data());
  }
  // An average over the loop: 600 allocations in 200 iterations would show as 3. The right side is
  // evaluated before the map entry is made, so the entry's own allocation is not counted.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["groups"] = static_cast<double>(list.groups().size());
  state.counters["instances"] = static_cast<double>(list.instances().size());
}
BENCHMARK(BM_BuildDrawList)->Arg(180)->Arg(600)->Unit(benchmark::kMicrosecond);

// A whole frame on Mesa llvmpipe (offscreen EGL, 540x960, 4x MSAA where given): the software
// rasteriser stands in for a phone's GPU, so this is the pessimistic end.
static void BM_RenderPileFrame(benchmark::State& state) {
  engine::EngineConfig cfg;
  cfg.fixedDt = 1.0 / 60.0;
  engine::Engine e(cfg);
  e.skipUnchangedFrames = false;  // the pile stands still: every frame is drawn all the same
  engine::PlatformConfig pc;
  pc.headless = true;
  pc.wantPixels = true;
  auto* platform = e.AddSystem(std::make_unique<engine::SdlPlatform>(e, pc));
  // Has to succeed before RenderSystem is made. After SkipWithError the function must return
  // without entering the measured loop.
  if (!platform->Init() || !platform->hasGL()) {
    state.SkipWithError("no GL context");
    return;
  }
  auto* render = e.AddSystem(std::make_unique<engine::RenderSystem>(e));
  e.CreateObject("Background")->AddComponent<engine::SpriteRenderer>()->color = {0.5f, 0.7f, 0.9f,
                                                                                 1};
  BuildPile(e, static_cast<int>(state.range(0)));
  for (int i = 0; i < 30; ++i) e.RunFrame(1.0 / 60.0);  // textures uploaded, buffers grown
  const size_t before = bench::AllocationCount();
  for (auto _ : state) e.RunFrame(1.0 / 60.0);
  {
    const size_t b = bench::AllocationCount();
    // Ten direct calls outside the timed loop separate the allocations of Render from those of the
    // rest of a frame.
    for (int i = 0; i < 10; ++i) render->Render();
    state.counters["render_allocs"] = static_cast<double>(bench::AllocationCount() - b) / 10.0;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  // The median, so that a few slow frames hardly move it; the factor 1e3 turns seconds into
  // milliseconds.
  state.counters["render_ms"] = e.profile()[engine::Phase::Render].Percentile(50) * 1e3;
  state.counters["present_ms"] = e.profile()[engine::Phase::Present].Percentile(50) * 1e3;
  // Taken from the most recent Render call, the last of the ten above: the figures of one frame,
  // not a sum.
  state.counters["draws"] = render->lastFrame().drawCalls;
  state.counters["triangles"] = render->lastFrame().triangles;
}
BENCHMARK(BM_RenderPileFrame)->Arg(180)->Arg(600)->Unit(benchmark::kMillisecond);
