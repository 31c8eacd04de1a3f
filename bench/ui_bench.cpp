// The UI pass's CPU side on a screen-sized tree: building the frame's quads (layout, group
// opacity, nine slices, glyphs) and hit-testing a tap. The "allocs/frame" counter counts heap
// allocations inside the measured loop: once the atlas holds the glyphs it must stay 0, also
// while a label's number changes every frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace {
using namespace engine;

struct UIScene {
  std::unique_ptr<Engine> engine;
  UISystem* ui = nullptr;
  Text* score = nullptr;
  char numbers[100][16];

  explicit UIScene(int buttons) {
    EngineConfig cfg;
    cfg.fixedDt = 1.0 / 60.0;
    cfg.screenWidth = 1080;
    cfg.screenHeight = 1920;
    engine = std::make_unique<Engine>(cfg);
    ui = engine->AddSystem(std::make_unique<UISystem>(*engine));
    Canvas* canvas = UIFactory::CreateCanvas(*engine, "Canvas");
    UIFactory::CreateFullScreenReceiver(canvas->transform(), "Touch");
    Image* panel = UIFactory::CreatePanel(canvas->transform(), "Panel", {1000, 1700});
    score = UIFactory::CreateText(panel->transform(), "Score", "SCORE: 0", 80, UIFactory::kInk,
                                  {900, 120});
    score->outlineWidth = 2;
    score->rectTransform()->anchoredPosition = {0, 700};
    for (int i = 0; i < buttons; ++i) {
      Button* b = UIFactory::CreateButton(panel->transform(), "Button",
                                          "BUTTON " + std::to_string(i), {420, 120});
      b->rectTransform()->anchoredPosition = {i % 2 ? 220.0f : -220.0f,
                                              550.0f - 140.0f * static_cast<float>(i / 2)};
      b->Bind("Bench.OnClick" + std::to_string(i), [] {});
    }
    for (int i = 0; i < 100; ++i) std::snprintf(numbers[i], sizeof numbers[i], "SCORE: %d", i * 10);
    // Warm-up: every digit's glyph and the vectors' capacities.
    for (int i = 0; i < 100; ++i) {
      score->SetText(numbers[i]);
      ui->BuildMesh();
    }
  }
};

void BM_UIBuildMesh(benchmark::State& state) {
  UIScene s(static_cast<int>(state.range(0)));
  int frame = 0;
  const size_t before = bench::AllocationCount();
  for (auto _ : state) {
    s.score->SetText(s.numbers[frame++ % 100]);  // a counting score: a new layout every frame
    benchmark::DoNotOptimize(s.ui->BuildMesh().quadCount());
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["quads"] = static_cast<double>(s.ui->mesh().quadCount());
}
BENCHMARK(BM_UIBuildMesh)->Arg(4)->Arg(20);

void BM_UIRaycast(benchmark::State& state) {
  UIScene s(20);
  const size_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(s.ui->Raycast({300.0f, 900.0f}));
  state.counters["allocs/tap"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UIRaycast);

// One wrapped, shrink-to-fit label laid out afresh (shaped, directions resolved, lines broken),
// as when a text changes: a Latin, an Arabic, a Devanagari and a Japanese sentence of about the
// same length on screen.
void BM_TextLayout(benchmark::State& state) {
  static const char* const kSentences[] = {
      "You cleared level 12 with 30 seconds to spare!",
      "لقد أنهيت المستوى 12 وبقي لك 30 ثانية!",
      "आपने स्तर 12 को 30 सेकंड शेष रहते पूरा किया!",
      "レベル12を残り30秒でクリアしました！",
  };
  UIScene s(4);
  Text* label = UIFactory::CreateText(s.engine->Find("Canvas")->transform(), "Label",
                                      kSentences[state.range(0)], 60, UIFactory::kInk, {600, 200});
  s.ui->BuildMesh();  // its glyphs into the atlas
  int n = 0;
  for (auto _ : state) {
    label->fontSize = (n++ & 1) ? 60.0f : 59.0f;  // a new layout each time
    benchmark::DoNotOptimize(label->textBounds().width);
  }
  state.SetLabel(state.range(0) == 0   ? "Latin"
                 : state.range(0) == 1 ? "Arabic"
                 : state.range(0) == 2 ? "Devanagari"
                                       : "Japanese");
}
BENCHMARK(BM_TextLayout)->DenseRange(0, 3);
}  // namespace
