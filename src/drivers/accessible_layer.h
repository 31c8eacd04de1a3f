#pragma once
// The game as a screen reader meets it (the browser's accessible layer, engine/platform/
// accessible_page.h): what a sighted player sees, said through the page's live region — the
// level and its pieces when play starts, the clock every 10 s (every 5 s under 30 s, every
// second in the last 5), a selection ("apple selected, 1 of 3"), a piece put back, a match, a
// dropped selection, the win or the loss, a popup opening — and the controls on screen as
// labelled buttons and switches: the screen's and popup's buttons in screen order, and the pieces a
// tap reaches now
// ("apple, 5 left"), grouped by picture in picture order. Activating a control presses its
// button or taps its piece by a press and release at its point, through the same pointer
// dispatch a finger goes through.
//
// It reads the game (through GameProbe) and sends the controls only when they changed; the
// pieces in reach are looked for when something moved (a tap, the view, a popup) and twice a
// second while the pile may still be settling, never more.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"
#include "engine/ui/ui_system.h"

namespace engine {
class Engine;
}
class GameManager;
class GameProbe;
class UIPopup;

class AccessibleLayer : public engine::EngineSystem {
 public:
  // Where the layer speaks and what it reads activations from; the page's by default.
  struct Sinks {
    std::function<void(std::string_view)> publish;
    std::function<void(std::string_view)> announce;
    std::function<bool(std::string&)> take;
  };
  static Sinks PageSinks();
  static constexpr double SettleRefreshSeconds = 0.5;

  AccessibleLayer(engine::Engine& engine, Sinks sinks);
  const char* SystemName() const override { return "a11y"; }
  void BeginFrame() override;

  // One control as the page gets it.
  struct Control {
    std::string id;  // "b:<handler>" for a button or switch, "p:<index>" for a piece
    std::string role;
    std::string label;
    std::string group;
    bool checked = false;
    glm::vec2 point{0.0f};  // screen pixels where activating it presses
  };
  const std::vector<Control>& controls() const { return controls_; }
  // Controls as the JSON array the page gets.
  static std::string ControlsJson(const std::vector<Control>& controls);
  // The label of a button without a caption (an icon), by its handler name.
  static std::string ButtonName(std::string_view handler);

 private:
  void Activate(const std::string& id);
  void Watch(const GameProbe& level);
  void CollectControls(const GameProbe& level);
  void Say(const std::string& text);
  std::string PictureName(const GameProbe& level, int32_t image) const;

  engine::Engine& engine_;
  Sinks sinks_;
  std::vector<Control> controls_;
  std::vector<engine::UISystem::ButtonLookup> buttons_;  // reused by every frame's look
  std::string published_;
  double nextRefresh_ = 0.0;
  uint64_t lastDigest_ = 0;

  // What was last said about, to speak only of changes.
  engine::Ref<GameManager> level_;
  bool playing_ = false;
  bool ended_ = false;
  size_t selected_ = 0;
  int32_t selectedImage_ = -1;
  size_t completed_ = 0;
  int lastClockMark_ = -1;
  engine::Ref<UIPopup> popup_;
  std::string overlay_;
};
