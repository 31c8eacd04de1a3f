#pragma once
// Keyboard play: a focus that Tab / Shift+Tab step through and the arrows move towards a side,
// over the buttons the player can press now and the pieces a tap can reach now; Enter or Space
// presses what it is on by a press and release at its centre, through the same pointer dispatch
// a finger goes through (a button's click, the pile's tap). A ring drawn on its own canvas, above
// everything, shows where the focus is, once a key has been used.
//
// The order follows the screen: rows from the top, left to right in a row. When the focused
// button goes (a popup opened over it, the screen changed) the focus moves to the first place
// of the new order and comes back to that button when it shows again (the popup closed); when
// the focused piece goes (it was tapped), the focus moves to the nearest piece left.
//
// Depends on the engine's UI toolkit; the pieces come from whoever sets pieceSource (the game
// scene's wiring), so nothing here knows of the level.

#include <cstddef>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/ui/ui_system.h"
#include "utils/singletons.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// One place the focus can be.
struct FocusTarget {
  engine::Ref<engine::GameObject> object;  // the button's or the piece's object: its identity
  glm::vec2 center{0.0f};                  // screen pixels (origin bottom-left): where it presses
  glm::vec2 ringCenter{0.0f};              // screen pixels: the middle of what the ring rings
  glm::vec2 halfSize{0.0f};                // screen pixels: the ring's half extent
  bool piece = false;
};

class KeyboardFocus : public DontDestroyMonoSingleton<KeyboardFocus> {
 public:
  ENGINE_COMPONENT_NAME(KeyboardFocus)

  // The pointer id keyboard presses use (no mouse, finger or script has it).
  static constexpr int kPointerId = 1001;
  // Canvas units of the ring: a dark outer band and a light inner one, so it shows on the
  // pale panels and on the dark pile alike.
  static constexpr float kRingOuter = 10.0f, kRingInner = 5.0f, kRingGap = 6.0f;
  static constexpr int kRingSortingOrder = 5000;  // above popups (100) and ads (1000)

  // Appends the pieces a tap can reach now (center: where the tap reaches them).
  std::function<void(std::vector<FocusTarget>&)> pieceSource;

  // Runs one navigation key now (the frame's keys come through engine::Input in Update).
  void Handle(engine::NavKey key);
  // The current targets in focus order (refreshed by Handle and every frame the ring shows).
  const std::vector<FocusTarget>& targets() const { return targets_; }
  // The focused target, or null (before any key, or with nothing to focus).
  const FocusTarget* focused() const;
  bool ringShown() const { return shown_; }

  // Sorts into focus order: rows of rowHeight pixels from the top, left to right in a row.
  static void SortByScreen(std::vector<FocusTarget>& targets, float screenHeight, float rowHeight);
  // The target that an arrow from `from` in direction `dir` (unit, screen pixels, y up) moves
  // to: the nearest ahead, a step to the side counting twice a step forward; -1 when none.
  static int Neighbour(const std::vector<FocusTarget>& targets, int from, glm::vec2 dir);

 protected:
  void OnAwake() override;
  void Update() override;

 private:
  void Collect();
  // Puts the focus back on a place of the new order after the old one went.
  void Refocus();
  void ShowRing();
  void HideRing();

  std::vector<FocusTarget> targets_;
  std::vector<engine::UISystem::ButtonLookup> buttons_;  // reused by Collect
  engine::Ref<engine::GameObject> focus_;
  glm::vec2 focusCenter_{0.0f};  // where the focus last was, for the nearest piece
  bool focusIsPiece_ = false;
  // Buttons the focus left because they went, newest last: it comes back to them.
  std::vector<engine::Ref<engine::GameObject>> remembered_;
  bool shown_ = false;
  engine::Ref<engine::RectTransform> ring_;
};
