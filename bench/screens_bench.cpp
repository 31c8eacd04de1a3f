// The game screens' frame cost with their text changing every frame: the end screen's three
// counting scores and the play screen's clock, laid out and turned into quads. "allocs/frame"
// counts heap allocations inside the measured loop; once the atlas holds the digits it stays 0.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "scenes/game_ui.h"
#include "ui/end_panel.h"
#include "ui/play_panel.h"
#include "ui/start_panel.h"

namespace {

struct Screens {
  std::unique_ptr<engine::Engine> engine;
  engine::UISystem* ui = nullptr;
  GameUI game;
  int frame = 0;

  Screens() {
    engine::Application::SetAssetsPath(TRIPILE_TEST_ASSETS);
    engine::EngineConfig cfg;
    cfg.fixedDt = 1.0 / 60.0;
    cfg.screenWidth = 1080;
    cfg.screenHeight = 1920;
    engine = std::make_unique<engine::Engine>(cfg);
    ui = engine->AddSystem(std::make_unique<engine::UISystem>(*engine));
    engine->AddSystem(std::make_unique<engine::TweenSystem>());
    game = BuildGameCanvas(*engine);
    game.startPanel->gameObject()->SetActive(false);
    EndPanel* end = game.endPanel;
    end->totalScore = 98765;
    end->highScore = 4320;
    end->score = 2400;
    end->SetScoreRating("PERFECT");
    for (int i = 0; i < 400; ++i) Frame();  // every digit drawn once, every string at full length
  }
  // One frame of the end screen counting up from scratch every two seconds, under a ticking clock.
  void Frame() {
    EndPanel* end = game.endPanel;
    if (frame % 120 == 0) end->followTotalScore = end->followHighScore = end->followScore = 0.0f;
    game.playPanel->UpdateTime(static_cast<float>(600 - frame % 600) / 10.0f);
    engine->RunFrame(1.0 / 60.0);
    benchmark::DoNotOptimize(ui->BuildMesh().quadCount());
    ++frame;
  }
};

void BM_EndScreenCountUp(benchmark::State& state) {
  Screens s;
  const size_t before = bench::AllocationCount();
  for (auto _ : state) s.Frame();
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["quads"] = static_cast<double>(s.ui->mesh().quadCount());
}
BENCHMARK(BM_EndScreenCountUp);

}  // namespace
