// The audio service's cost per tap: a selection plays "click" (clip lookup, the first idle pool
// source, the mixer call) and gives the haptic tick (one read of the vibration setting). Runs on
// SDL's dummy driver; each iteration is one 0.1 s frame with one tap, so the pool is reused as in
// play rather than growing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "audio/audio_manager.h"
#include "audio/vibration_utils.h"
#include "engine/app/application.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/storage/prefs.h"

namespace {
struct AudioRig {
  AudioRig() {
    char tmpl[] = "/tmp/tripile-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    engine::Prefs::Open(dir + "/prefs.sqlite3");
    engine::Application::SetHeadless(true);
    engine::Application::SetAssetsPath(TRIPILE_TEST_ASSETS);
    engine::EngineConfig cfg;
    cfg.fixedDt = 0.1;
    eng = std::make_unique<engine::Engine>(cfg);
    eng->AddSystem(std::make_unique<engine::AudioSystem>(*eng));
    manager = eng->CreateObject("AudioManager")->AddComponent<AudioManager>([](AudioManager& a) {
      a.sounds = AudioManager::LoadClips(
          {"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover"});
      a.backgroundMusic.clear();
    });
  }
  ~AudioRig() {
    eng.reset();
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<engine::Engine> eng;
  AudioManager* manager = nullptr;
};
}  // namespace

static void BM_TapSoundAndTick(benchmark::State& state) {
  AudioRig rig;
  rig.eng->RunFrame(0.1);
  size_t allocs = 0;
  for (auto _ : state) {
    const size_t before = bench::AllocationCount();
    benchmark::DoNotOptimize(rig.manager->PlaySound("click", 0.7f));
    VibrationUtils::Peek();
    allocs += bench::AllocationCount() - before;
    rig.eng->RunFrame(0.1);
  }
  state.counters["allocs_per_tap"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["pool"] = static_cast<double>(rig.manager->soundAudioSources.size());
}
BENCHMARK(BM_TapSoundAndTick);
