#pragma once
// The start screen: the total score, the level line the level controller gives ("LEVEL 2",
// "LEVEL 40 (MAX)"), the stars won over the campaign, and the play and random-play buttons, each of
// which hides the screen and starts a level. It fades in over 0.15 s when shown.
//
// Its buttons ask the level through LevelControls (ui/level_view.h), set by the scene builder.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/level_view.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class StartPanel : public engine::ComponentOf<StartPanel> {
 public:
  ENGINE_COMPONENT_NAME(StartPanel)
  static constexpr float FadeSeconds = 0.15f;  // sine ease-in-out

  engine::Ref<LevelControls> controls;  // null: a screen without a level
  engine::Ref<engine::Text> totalScoreText;
  engine::Ref<engine::Text> levelInfo;
  engine::Ref<engine::Text> starsText;             // "12 / 600": the stars won of all there are
  engine::Ref<engine::GameObject> endlessButton;   // random replays of the levels won
  engine::Ref<engine::RectTransform> dailyButton;  // beside ENDLESS, or alone in the middle
  // The row under PLAY: ENDLESS and DAILY side by side, each this wide, this far from the middle.
  static constexpr float kRowButtonWidth = 320.0f;
  static constexpr float kRowButtonOffset = 170.0f;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // on the panel's own object
  std::string levelInfoText;                     // the level line last shown

  void Show(const std::string& levelInfoText);
  // The stars line: the best stars of every level added up, of three for each of `levelCount`.
  void ShowStars(int32_t levelCount);
  // ENDLESS replays won levels at random: shown only once there are some to replay.
  void ShowEndless(bool offered);
  void Hide();
  void OnClickStartGame();
  void OnClickRandom();
  void OnClickDaily();
};
