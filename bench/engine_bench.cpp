// The engine's own per-frame cost: a frame over many live objects with running timed tasks.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "utils/coroutine_utils.h"

namespace {
class Spinner : public engine::ComponentOf<Spinner> {
 public:
  ENGINE_COMPONENT_NAME(Spinner)

 protected:
  // Turning on every update keeps each object's transform changing, so no measured frame runs over
  // idle objects.
  void Update() override { transform()->Rotate({0.0f, 6.0f, 0.0f}); }
};
}  // namespace

static void BM_FrameWithObjectsAndTasks(benchmark::State& state) {
  engine::EngineConfig cfg;
  cfg.fixedDt = 1.0 / 60.0;
  engine::Engine e(cfg);
  // Declared after the engine, so these handles are released before the engine is destroyed.
  std::vector<std::shared_ptr<CoroutineAction>> timers;
  for (int i = 0; i < state.range(0); ++i) {
    auto* go = e.CreateObject("piece");
    auto* s = go->AddComponent<Spinner>();
    timers.push_back(CoroutineUtils::Repeat(s, 1.0f, [] {}));
  }
  // Setup stays outside the timed loop: one iteration is one frame over all 180 or 600 objects
  // together.
  for (auto _ : state) e.RunFrame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithObjectsAndTasks)->Arg(180)->Arg(600);
