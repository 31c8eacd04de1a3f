#pragma once
// The autoplay bot: plays the game the way a player does, through pointer events at screen
// points only — the screens' buttons, taps on pieces it can see, the view buttons when it sees
// nothing useful. It reads the game's state (through GameProbe) to decide, never to act. One
// JSON line on standard output for every level that ends (drivers/level_end_line.h); quits
// after `levels` of them when that is set.
//
// Two models of the player: `plain` taps every `pace` seconds and finds what it wants at once;
// `human` takes as long as a person would to find each piece and now and then taps a look-alike
// (drivers/player_model.h), each seed a different player.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "drivers/player_model.h"
#include "engine/core/engine_system.h"
#include "engine/core/object.h"
#include "engine/core/ray.h"

namespace engine {
class Engine;
}
class GameManager;
class GameProbe;
class CubeObject;
class UIPopup;

class AutoplayBot : public engine::EngineSystem {
 public:
  struct Config {
    float pace = 0.25f;  // seconds of game time between taps
    int levels = 0;      // quit after this many level ends; 0 = never
    FILE* out = stdout;
    // Presses HINT before each pick while hints are left and taps what the hand points at
    // (otherwise only when it is stuck: nothing useful in sight after a few view changes).
    bool hintFirst = false;
    enum class Model { Plain, Human } model = Model::Plain;
    uint64_t playerSeed = 0;  // the human model's player
  };
  AutoplayBot(engine::Engine& engine, Config config);
  const char* SystemName() const override { return "autoplay"; }
  void BeginFrame() override;
  void LateReport();  // checks for a level end; called every frame

  int levelsEnded() const { return levelsEnded_; }
  // A level file was refused; the run stopped there.
  bool failed() const { return failed_; }
  int hintsUsed() const { return hintsUsed_; }

  // A point where a tap reaches `cube`: its centre as the camera sees it, when a ray through
  // that point hits the piece first and no UI element but the touch receiver lies over it.
  // Both see the physics world as it is now (they sync it first).
  static bool VisiblePoint(const GameManager& gm, const CubeObject& cube, glm::vec2& screenPoint);
  // The piece a tap at `cube`'s centre would reach instead of it, if any.
  static CubeObject* Occluder(const GameProbe& level, const CubeObject& cube);

 private:
  // Occluder against the world as last synced: the bot syncs once for all the rays of a choice.
  static CubeObject* OccluderSynced(const GameProbe& level, const CubeObject& cube);
  void Act(const GameProbe& level);
  bool PressButton(const char* handler);
  // Closes a popup that opened by itself (the rate popup after level 5) with its own close
  // button; true while a popup is up, so nothing under it is tapped.
  bool ClosePopups();
  void TapAt(glm::vec2 p);
  bool ChooseTap(const GameProbe& level, glm::vec2& point);
  // The human model: what the player faces for the next tap, and the wrong tap it may make.
  SearchScene Survey(const GameProbe& level, glm::vec2 target) const;
  // The reachable piece nearest `from` of the picture being collected (or of any other): its
  // tap point into `point`; false, `point` untouched, when there is none.
  bool Nearest(const GameProbe& level, bool wantedPicture, glm::vec2 from, glm::vec2& point) const;
  // True while the human model is still looking (the tap waits); false when it may act now.
  bool StillLooking(const GameProbe& level, glm::vec2 target, bool found);

  engine::Engine& engine_;
  Config config_;
  double nextActionTime_ = 0.0;
  engine::Ref<GameManager> reported_;  // the level controller whose end has been printed
  int levelsEnded_ = 0;
  bool failed_ = false;
  int searchSteps_ = 0;  // view changes since the last useful tap
  int hintsUsed_ = 0;
  // The level and hint count of the last HINT press: a press that found nothing to point at
  // is not repeated until the count changes.
  engine::Ref<GameManager> hintLevel_;
  int hintsAtPress_ = -1;
  engine::Ref<GameManager> settledLevel_;  // the level whose pile has come to rest once
  int restFrames_ = 0;                     // frames in a row the pile has been at rest
  engine::Ref<UIPopup> closing_;  // the popup whose close button was pressed, until it has gone
  std::optional<PlayerModel> human_;
  bool looked_ = false;  // the human model has spent the look for the action now due
  glm::vec2 lastTap_{0.0f};
};
