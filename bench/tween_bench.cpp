// The tween engine's per-frame cost: a level's worth of running tweens (pieces moving and
// spinning, UI fades and colours, a few sequences), and the cost of making a tween. Reports
// allocations per frame beside the time; running tweens must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace {

constexpr float kForever = 1e6f;  // seconds: the tweens never end while measured

// An engine with a tween system and a fixed mix of running tweens. The engine is declared before
// the tweens pointer because members are initialised in that order and the pointer comes from
// engine.AddSystem.
struct Scene {
  engine::Engine engine;
  engine::TweenSystem* tweens;
  std::vector<float> alphas;
  std::vector<glm::vec4> colours;

  explicit Scene(int count)
      : engine(Config()), tweens(engine.AddSystem(std::make_unique<engine::TweenSystem>())) {
    // Both vectors get their full size before any address is taken. The tweens below keep pointers
    // to the elements, and a later resize could move them and leave those pointers dangling.
    alphas.resize(static_cast<size_t>(count));
    colours.resize(static_cast<size_t>(count));
    // The five kinds take turns, so 200 gives 40 of each. An object is made for every index, also
    // for the kinds that animate only a float or a colour. A count of 0 leaves the scene without
    // tweens.
    for (int i = 0; i < count; ++i) {
      engine::Transform* t = engine.CreateObject("piece")->transform();
      float* a = &alphas[static_cast<size_t>(i)];
      glm::vec4* c = &colours[static_cast<size_t>(i)];
      switch (i % 5) {
        case 0: engine::Tweens::DOMove(t, {1.0f, 2.0f, 20.0f}, kForever); break;
        case 1:
          engine::Tweens::DOLocalMoveY(t, 2.0f, kForever).SetEase(engine::Ease::OutBack);
          break;
        case 2: engine::Tweens::DOLocalRotate(t, {0.0f, 90.0f, 0.0f}, kForever); break;
        case 3:
          // The lambdas capture the pointer by value: the local variable is gone after this pass,
          // the vector element it points to is not.
          engine::Tweens::To([a] { return *a; }, [a](float v) { *a = v; }, 1.0f, kForever)
              .SetEase(engine::Ease::InOutSine);
          break;
        case 4:
          // The interval and the callback stand behind a tween of kForever seconds, which is 60
          // million frames at 1/60 s, so the sequence is measured while still on its first step.
          engine::Sequence::Create()
              .Append(engine::Tweens::To([c] { return *c; }, [c](glm::vec4 v) { *c = v; },
                                         glm::vec4(1.0f), kForever))
              .AppendInterval(0.15f)
              .AppendCallback([] {});
          break;
      }
    }
    engine.RunFrame(1.0 / 60.0);  // every tween has started
  }
  // Static because the constructor calls it to build the engine, before any member exists.
  static engine::EngineConfig Config() {
    engine::EngineConfig cfg;
    cfg.fixedDt = 1.0 / 60.0;
    return cfg;
  }
};

}  // namespace

// Calls UpdateTweens directly, leaving out the rest of the frame. BM_FrameWithRunningTweens runs
// the same 200-tween scene through RunFrame, so the two times can be set side by side.
static void BM_TweenPhaseRunning(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  // Read once the scene stands, so that making the tweens and their first frame are not counted.
  const size_t before = bench::AllocationCount();
  for (auto _ : state) scene.tweens->UpdateTweens(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  // Read after the loop, it shows how many tweens were still active while the time was taken.
  state.counters["tweens"] = static_cast<double>(scene.tweens->activeCount());
}
BENCHMARK(BM_TweenPhaseRunning)->Arg(200)->Arg(1000);

static void BM_FrameWithRunningTweens(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const size_t before = bench::AllocationCount();
  for (auto _ : state) scene.engine.RunFrame(1.0 / 60.0);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(200);

// Making, running and ending short tweens: the cost of a match's three flights.
static void BM_TweenMakeAndComplete(benchmark::State& state) {
  // No standing tweens: only those made in the loop add to the cost.
  Scene scene(0);
  engine::Transform* t = scene.engine.CreateObject("piece")->transform();
  const size_t before = bench::AllocationCount();
  int done = 0;
  for (auto _ : state) {
    // Every pass makes one tween of zero length and then runs a whole frame, so the time includes
    // the frame's own cost too. The callback holds a reference to done, which outlives the loop.
    engine::Tweens::DOMove(t, {0.0f, 2.0f, 20.0f}, 0.0f).OnComplete([&done] { ++done; });
    scene.engine.RunFrame(1.0 / 60.0);
  }
  // Marks the count as used, so that the counting in the callback cannot be optimised away.
  benchmark::DoNotOptimize(done);
  state.counters["allocs_per_tween"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenMakeAndComplete);
