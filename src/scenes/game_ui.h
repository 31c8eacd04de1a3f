#pragma once
// The game scene's UI, bottom to top on one canvas (CanvasScaler 1080x1920, sorting order 0,
// under the persistent popup canvas): the full-screen touch receiver, the start, play and end
// screens, the match burst, the tutorial hand, the blink message and the interstitial loading
// cover.
//
// Scene set-up only: builds the objects, binds every button to its "Class.Handler" name, gives
// the screens (and the persistent settings popup) the level to read and to ask, and fills in the
// level controller's references to the UI. The play screen keeps the bottom strip
// (BannerStripHeight) free for the banner ad.

#include <vector>

#include "engine/core/object.h"

namespace engine {
class Canvas;
class Engine;
class RectTransform;
}  // namespace engine
class GameManager;
struct GameSceneRefs;
class StartPanel;
class PlayPanel;
class EndPanel;
class BlinkMessage;
class TouchHandler;
class InterstitialLoadingPanel;
class PicksRow;
class MatchBurst;

// Canvas units kept clear at the bottom edge for the banner (about 50 dp on a phone).
inline constexpr float BannerStripHeight = 160.0f;

struct GameUI {
  engine::Canvas* canvas = nullptr;
  TouchHandler* touchHandler = nullptr;
  StartPanel* startPanel = nullptr;
  PlayPanel* playPanel = nullptr;
  EndPanel* endPanel = nullptr;
  engine::RectTransform* tutorialHand = nullptr;
  BlinkMessage* blinkMessage = nullptr;
  InterstitialLoadingPanel* interstitialLoadingPanel = nullptr;
  PicksRow* picksRow = nullptr;
  MatchBurst* matchBurst = nullptr;
  // The heads-up display the play area keeps clear of: the top bar's elements and the buttons.
  std::vector<engine::Ref<engine::RectTransform>> topRects;
  std::vector<engine::Ref<engine::RectTransform>> controlRects;
};

// Builds the canvas and its screens without wiring them to a level controller.
GameUI BuildGameCanvas(engine::Engine& engine);
// Builds the canvas, wires its screens to `gm` and sets every field of `refs` that refers to it.
GameUI BuildGameUI(engine::Engine& engine, GameManager& gm, GameSceneRefs& refs);
