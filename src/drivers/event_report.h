#pragma once
// The --events report: game events as JSON lines on standard output, for tests and tools that
// drive the game from outside (the browser tests tap a piece's point, then read the selection):
//   {"event":"play_start","level":L,"tutorial":false,"targets":[{"x":X,"y":Y,"picture":P},...],
//    "settings":{"sound":B,"music":B,"vibration":B,"timer":B},"buttons":[{"name":N,"x":X,"y":Y},...]}
//     once per level, when play has started, the pile has come to rest and a tap can reach a
//     piece (not while the consent form covers the pile); X, Y are window
//     pixels from the top-left corner (in the browser, CSS pixels of the canvas) where a tap
//     reaches that piece or button. In the tutorial the piece the hand points at comes first (a
//     tap selects only that one there). Buttons are the visible ones with a handler name (the
//     names an input script's press uses), topmost first; settings as the store holds them.
//   {"event":"popup_shown","popup":"SettingPopup","buttons":[...]}
//     when a popup has opened and its buttons have stopped moving (the settings' switches are
//     "SettingPopup.soundSwitch", ".musicSwitch", ".vibrationSwitch", ".timerSwitch"); the ads
//     sandbox's consent form and test ads count as the popup "AdOverlay".
//   {"event":"piece_selected","picture":P,"selected":K}
//     on every selection; K is the number of pieces now selected (3 when it made a match).
//   {"event":"level_end",...} (drivers/level_end_line.h; printed here unless the bot runs).
//   {"event":"focus","button":"PlayPanel.OnClickHint"} or {"event":"focus","piece":I,"picture":P}
//     when the keyboard focus moves to a button (by its handler name) or to a piece (I: its
//     place in the level's list of pieces, the same piece for the whole level), as its ring
//     shows it; what a keyboard player sees, for scripts that play by the keys alone.
// It reads the game's state (through GameProbe) and never changes it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
class GameObject;
class SdlPlatform;
}  // namespace engine
class GameManager;
class GameProbe;
class CubeObject;
class UIPopup;

class EventReport : public engine::EngineSystem {
 public:
  struct Config {
    bool levelEnds = true;  // print level_end lines (off when the autoplay bot prints them)
    FILE* out = stdout;
  };
  // Frames the pile must stay still before play_start (about a quarter of a second at 60 fps).
  static constexpr int RestFrames = 15;
  // Frames a popup's buttons must stay where they are before popup_shown.
  static constexpr int SettledFrames = 10;
  // A piece moving slower than this counts as still (world units a second).
  static constexpr float RestSpeed = 0.05f;

  // Every piece still in play asleep or slower than RestSpeed.
  static bool PileAtRest(const GameProbe& level);

  EventReport(const engine::SdlPlatform* platform, Config config);
  ~EventReport() override;
  const char* SystemName() const override { return "events"; }
  void BeginFrame() override;

 private:
  void Print(const std::string& line);
  bool ReportPlayStart(
      const GameProbe& level);  // false (nothing printed) while no piece can be tapped
  void OnSelected(const CubeObject& cube, int selected);
  std::string ButtonsJson() const;
  void WatchPopups();
  void WatchFocus(const GameProbe& level);
  void WatchStartScreen(const GameProbe& level);

  const engine::SdlPlatform* platform_;
  Config config_;
  engine::Ref<GameManager> started_;  // the level whose play_start has been printed
  engine::Ref<GameManager> ended_;    // the level whose level_end has been printed
  int stillFrames_ = 0;
  std::string shown_;    // the popup whose popup_shown has been printed
  std::string opening_;  // the popup waiting for its buttons to settle
  std::string openingButtons_;
  int settledFrames_ = 0;
  engine::Ref<engine::GameObject> focus_;  // the focus last printed
  engine::Ref<GameManager> startShown_;    // the scene whose start_shown has been printed
  std::string startButtons_;               // the start screen's buttons, waiting to settle
  int startFrames_ = 0;
};
