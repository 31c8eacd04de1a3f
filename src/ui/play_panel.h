#pragma once
// The play screen over the 3D play area: level name, total score, the level clock, and the
// buttons for the settings, rating, home, replay, zoom, turning the view, the rewarded-video
// offer and HINT. The clock reads "TIME: mm:ss", turns red for good once 30 seconds or less
// remain, and drops to the middle of the screen when the time has run out. During the tutorial
// the clock, the +TIME offer and HINT are hidden (the hand already points) and home and replay
// do nothing; with the timer setting off the clock and +TIME are hidden too. Home and replay
// ask first while the level is being played.
//
// Reads the level through a LevelView and sends its buttons' requests through LevelControls
// (ui/level_view.h), both set by the scene builder; depends on the popup manager, the ad facade
// and the saved progress. Writes its labels without allocating once they hold their text.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/translation.h"
#include "ui/level_view.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class BoosterButton;
class PlayLayout;

class PlayPanel : public engine::ComponentOf<PlayPanel> {
 public:
  ENGINE_COMPONENT_NAME(PlayPanel)
  static constexpr float FadeSeconds = 0.3f;         // the tween library's default easing
  static constexpr float RedBelowSeconds = 30.0f;    // the clock turns red at 0:30 or less
  static constexpr float TimeOutPause = 0.3f;        // seconds before the clock drops
  static constexpr float TimeOutDropSeconds = 0.3f;  // back ease-out
  static constexpr float TimeOutY = -960.0f;         // anchored y the clock drops to (canvas units)
  static constexpr const char* ReplayQuestion = engine::N_("Replay the current level?");
  static constexpr const char* LeaveQuestion = engine::N_("Leave this level?");

  engine::Ref<LevelView> level;  // null: a screen without a level
  engine::Ref<LevelControls> controls;
  engine::Ref<engine::Text> totalScoreTxt;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> hurrySign;  // shown with the red in the last RedBelowSeconds
  glm::vec4 redColor{1.0f, 0.27f, 0.30f, 1.0f};
  engine::Ref<engine::GameObject> levelComingSoon;
  engine::Ref<engine::GameObject> tutorialText;
  // The rewarded-video offer (+TIME): shown only where more time helps, like the clock itself.
  engine::Ref<engine::GameObject> addTimeButton;
  // The counted boosters' buttons (HINT, ...): the uses left on a badge, or a video badge once
  // they are used up and a rewarded video can bring more; hidden in the tutorial (the hand
  // already points).
  std::vector<engine::Ref<BoosterButton>> boosters;
  engine::Ref<PlayLayout> layout;
  bool timerVisible = true;  // what UpdateTimerStatus decided last

  void Show();
  void Hide();
  void UpdateTime(float second);
  void UpdateTimerStatus();
  void MoveDownTimeLimit();
  // The level's count of a booster's uses left, and whether a video can bring more.
  void UpdateBoosterCount(Booster booster, int left, bool videoOffered);
  BoosterButton* BoosterButtonOf(Booster booster) const;  // null when the screen has none

  void OnClickSetting();
  void OnClickRate();
  void OnClickHome();
  void OnClickReload();
  void OnClickZoonIn();
  void OnClickZoomOut();
  void OnClickResetTransform();
  void OnClickRotateLeft();
  void OnClickRotateRight();
  void OnClickAddInvalidMoveLimit();
  void OnClickHint();
  void OnClickBooster(Booster booster);
  void OnClickDarkBg() {}

 protected:
  // A language change relabels the level at once (the clock follows at its next second).
  void LateUpdate() override;

 private:
  void ShowLevelText();
  unsigned languageShown_ = 0;  // engine::TranslationGeneration() when the level was labelled
};
