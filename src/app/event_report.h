#pragma once
// The --events report: game events as JSON lines on standard output, for tests and tools that
// drive the game from outside (the browser tests tap a piece's point, then read the selection):
//   {"event":"play_start","level":L,"tutorial":false,"targets":[{"x":X,"y":Y,"picture":P},...]}
//     once per level, when play has started and the pile has come to rest; X, Y are window
//     pixels from the top-left corner (in the browser, CSS pixels of the canvas) where a tap
//     reaches that piece. In the tutorial only the piece the hand points at is listed (taps
//     elsewhere do nothing there).
//   {"event":"piece_selected","picture":P,"selected":K}
//     on every selection; K is the number of pieces now selected (3 when it made a match).
//   {"event":"level_end",...} as the autoplay bot prints it (printed here unless the bot runs).
// It reads the game's state and never changes it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
class SdlPlatform;
}  // namespace engine
class GameManager;
class CubeObject;

class EventReport : public engine::EngineSystem {
 public:
  struct Config {
    bool levelEnds = true;  // print level_end lines (off when the autoplay bot prints them)
    FILE* out = stdout;
  };
  // Frames the pile must stay still before play_start (about a quarter of a second at 60 fps).
  static constexpr int RestFrames = 15;
  // A piece moving slower than this counts as still (world units a second).
  static constexpr float RestSpeed = 0.05f;

  EventReport(engine::Engine& engine, const engine::SdlPlatform* platform, Config config);
  ~EventReport() override;
  const char* SystemName() const override { return "events"; }
  void BeginFrame() override;

  // The level_end line of an ended level (without its newline).
  static std::string LevelEndLine(const GameManager& gm);

 private:
  void Print(const std::string& line);
  bool PileAtRest(const GameManager& gm) const;
  void ReportPlayStart(const GameManager& gm);
  void OnSelected(const CubeObject& cube, int selected);

  engine::Engine& engine_;
  const engine::SdlPlatform* platform_;
  Config config_;
  engine::Ref<GameManager> started_;  // the level whose play_start has been printed
  engine::Ref<GameManager> ended_;    // the level whose level_end has been printed
  int stillFrames_ = 0;
};
