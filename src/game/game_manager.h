#pragma once
// The controller of one level, the game scene's single instance. It decides at scene start
// whether to show the start screen or to begin at once, chooses and reads the level, drops the
// pile, starts play, runs the clocks, turns taps into selections and matches, and ends the
// level with its score and progress. Its operations are split over several files by concern:
// game_manager.cpp (level flow), game_manager_pieces.cpp (matching), game_manager_touch.cpp
// (taps and camera), game_manager_end.cpp (end of a level), game_manager_tutorial.cpp,
// game_manager_boosters.cpp (HINT and the shape every counted booster shares),
// game_manager_continue.cpp (the video offer when the clock runs out).
//
// Every move to another level reloads the scene; the three class-wide flags carry the play mode
// across reloads, the saved progress carries it across runs.
//
// The screens see it as a LevelView and ask it through LevelControls (ui/level_view.h); it tells
// them what changed through their own operations. Its state is private: the autoplay bot, the
// --events report and the tests read it through GameProbe (game/game_probe.h). It depends on the
// engine, the screens, the player's progress and the ad facade; nothing below it knows of it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ray.h"
#include "engine/core/task.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/sprite.h"
#include "game/circle_rotate.h"
#include "game/cube_object.h"
#include "game/level_data.h"
#include "ui/level_view.h"
#include "utils/coroutine_action.h"
#include "utils/daily_level.h"
#include "utils/singletons.h"

class StartPanel;
class PlayPanel;
class EndPanel;
class BlinkMessage;
class TouchHandler;
class InterstitialLoadingPanel;
class PicksRow;
class MatchBurst;
class GameProbe;
namespace engine {
class RectTransform;
}

// The level controller's references to its scene, all set by the scene builder (SetSceneRefs)
// and never by the controller itself.
struct GameSceneRefs {
  engine::Ref<engine::GameObject> groundBox;
  engine::Ref<StartPanel> startPanel;
  engine::Ref<PlayPanel> playPanel;
  engine::Ref<EndPanel> endPanel;
  engine::Ref<engine::SpriteRenderer> background;
  std::vector<engine::Color> backgroundColors;
  engine::Ref<engine::RectTransform> tutorialHand;
  engine::Ref<BlinkMessage> blinkMessage;
  engine::Ref<TouchHandler> touchHandler;
  engine::Ref<engine::RectTransform> canvasRect;
  engine::Ref<engine::Camera> camera3d;
  std::shared_ptr<engine::Material> cubeMaterial;
  engine::Color cubeColor{1.0f};
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<CircleRotate> circleRotate;
  engine::Ref<engine::GameObject> cameraRotate;
  engine::Ref<InterstitialLoadingPanel> interstitialLoadingPanel;
  engine::Ref<PicksRow> picksRow;
  engine::Ref<MatchBurst> matchBurst;
};

// The tap state on the full-screen receiver, shared by its three callbacks: whether the press
// has been dragged (it is then no tap), and the fingers down, for the pinch.
struct TapState {
  bool isRotate = false;
  std::vector<std::pair<int, glm::vec2>> pointers;  // id, screen position
  float pinchDistance = 0.0f;                       // pixels between the two fingers, last seen
};

class GameManager : public InSceneSingleton<GameManager>,
                    public LevelView,
                    public LevelControls,
                    private GameSceneRefs {
 public:
  ENGINE_COMPONENT_NAME(GameManager)
  static constexpr float SecondsPerCombo = 8.0f;
  static constexpr float FirstLevelBonusSeconds = 60.0f;  // level 2, the first after the tutorial
  static constexpr int PickableLayer = 3;
  static constexpr uint32_t PickableMask = 1u << PickableLayer;  // 8
  static constexpr float RayLength = 1000.0f;                    // world units
  static constexpr float MoveSpeed = 22.0f;                      // units a second, matched pieces
  static constexpr float MatchFadeSeconds = 0.4f;  // reduced motion: a match fades, not flies
  static constexpr float ZoomStep = 1.0f, ZoomRange = 5.0f, ZoomSeconds = 0.1f;
  static constexpr float RotateStep = 10.0f, RotateSeconds = 0.15f;  // degrees, seconds
  static constexpr float HandOffsetY = 30.0f;  // canvas units below the target
  // A drag across the whole screen width turns the view half round (degrees).
  static constexpr float DragDegreesPerScreenWidth = 180.0f;
  // On a screen wider than tall a level starts turned this far (degrees): the tray's long side
  // runs across.
  static constexpr float LandscapeTurn = 90.0f;
  // Two fingers twice as far apart zoom in by the whole range (camera height units).
  static constexpr float PinchUnitsPerDoubling = 2.0f * ZoomRange;
  static constexpr int32_t HintsPerLevel = 3, HintsPerVideo = 3;
  static constexpr float MatchVolume = 0.8f;
  static constexpr float ContinueSeconds = 30.0f;  // a watched continue video's time

  // The scene builder's wiring, once, before the scene's first frame.
  void SetSceneRefs(const GameSceneRefs& refs) { static_cast<GameSceneRefs&>(*this) = refs; }

  // Told of every selection: the piece and how many are selected now (3 when it made a match).
  // Set by the --events report; empty otherwise.
  static inline std::function<void(const CubeObject&, int)> onCubeSelected;

  // ---- class-wide flags: one copy for the run, surviving reloads
  static inline bool isRandomMode = false;
  static inline bool showStartPanel = true;
  static inline int32_t replayRandomLevel = 0;
  // A level to start at once when the game scene first starts (--level); 0 for the normal flow.
  static inline int32_t startLevel = 0;
  // Levels whose file was refused this run (missing, malformed, out of range): the level choice
  // passes over them. The file of the last one, for the autoplay bot's report.
  static inline std::set<int32_t> refusedLevels;
  static inline std::string lastRefusedFile;
  // The day whose daily level the game scene plays (--daily, the DAILY button); none for the
  // campaign. Kept over reloads (a lost daily's REPLAY plays it again) until HOME.
  static inline std::optional<DailyDate> daily;
  // Levels lost in this run: a later loss of one of them is no first try.
  static inline std::set<int32_t> lostLevels;
  static void ResetRunFlags() {
    daily.reset();
    startLevel = 0;
    isRandomMode = false;
    showStartPanel = true;
    replayRandomLevel = 0;
    refusedLevels.clear();
    lastRefusedFile.clear();
    lostLevels.clear();
  }

  // ---- operations other parts of the game call (the screens through LevelView/LevelControls)
  void InitGame(bool randomMode) override;
  int32_t GetTargetLevel() const override;
  bool IsMaxLevel() const override;
  int32_t GetCurrentLevel() const override { return levelIndex + 1; }
  bool IsRandomMode() const override { return isRandomMode; }
  bool IsTutorial() const override { return isTutorial; }
  bool IsGamePlaying() const override { return gameState == GameState::Playing; }
  int32_t GetScore() const override { return score; }
  // Stars of a won level, from the time left: 3 with at least half of the level's clock left
  // (or with no clock: the timer off, the tutorial), 2 with at least a quarter, else 1; 0 for
  // a level not won. The same result always gives the same stars.
  static int32_t StarsForTimeLeft(bool won, bool timed, float timeLeft, float levelClock);
  int32_t GetStars(bool won) const override;
  bool IsDaily() const override { return daily.has_value(); }
  void StartDaily() override;
  std::string DailyShareLine() const override;
  // The daily level of `date` in the shipped campaign (levels read through Resources).
  static int32_t DailyLevelFor(const DailyDate& date);
  void UpdateTimerStatus() override;
  void ReloadCurrentScene() override;
  void ReloadAndShowStartPanel() override;
  void ShowIntersitialLoading();
  void ZoomIn() override;
  void ZoomOut() override;
  void RotateLeft() override;
  void RotateRight() override;
  void ResetTransform() override {}
  // A watched rewarded video: more time on the clock of a level being played.
  void AddTime(float seconds);
  // The level clock holds while the player cannot play: a popup or a full-screen ad (or the
  // consent form) covers the play screen, or the window has lost focus. (In the background the
  // engine runs no frames at all.)
  bool IsClockHeld() const;
  // Play time reaches the store (UserData::AddPlayedSeconds) in whole seconds, every few
  // seconds of play and at the end of the level; the fraction waits for the next time.
  static constexpr float PlayedSaveSeconds = 5.0f;
  void SavePlayedTime();
  void DisableTouch() { disableTouch = true; }
  void EnableTouch() { disableTouch = false; }

  // ---- the level's own steps (public: the tests run them one at a time)
  void InitLevelData();
  // The level's file was refused: remembered for the run, and the player told on screen before
  // going on to the next playable level (or back to the start screen when none is left).
  void RefuseLevel(const std::string& file);
  void TellLevelRefused();
  engine::Task CreateObjects();
  CubeObject* CreateCubeObject(int32_t imageIndex, glm::vec3 point, ObjectType objectType);
  void StartGame();
  void CheckEndGameByTime();
  void InitTouchHandler();
  // Matching
  void OnTouchCube(CubeObject* cube);
  void SelectCube(CubeObject* cube);
  void ComboCompleteEffect();
  void MoveCube(CubeObject* cube, glm::vec3 targetPos, std::function<void()> onComplete);
  // A matched piece's second leg: to its place in the picks row as the camera sees it.
  void FlyToPicksRow(CubeObject* cube, int place, std::function<void()> onComplete);
  // Reduced motion's match: the piece fades out where it is (MatchFadeSeconds), no flight.
  void FadeCube(CubeObject* cube, std::function<void()> onComplete);
  void OnComboCompleted();
  bool IsCompleted() const;
  // Touch and camera
  void ZoomTo(float y);
  void RotateDelta(float delta);
  glm::vec2 WorldToCanvasPoint(const glm::vec3& worldPosition) const;
  // The release of a tap at a screen point (pixels, origin bottom-left)
  void HandleTapRelease(glm::vec2 screenPosition);
  // End of a level
  void EndGame(EndGameState state);
  void EndDaily(bool won);  // game_end, the kept result and streak, the share line
  void ShowEndGame(bool isWin, const std::string& scoreRating);
  // Tutorial
  engine::Task Tutorial();
  engine::Task ShowHandByCombo(int32_t imageIndex);
  engine::Task ShowHandAtCube(CubeObject* cube);
  void ShowHand();
  void HideHand();
  void UpdateTutorialHand();

  // Gestures and keys beyond the buttons: a horizontal drag turns the view, the wheel and a
  // pinch zoom within the buttons' limits, the back key (Esc) closes the top popup or, on the
  // play screen, asks whether to leave the level.
  void TurnBy(float degrees);  // at once; not while a button's turn animates
  void ZoomBy(float units);    // at once, clamped; not while a button's zoom animates
  void HandleBackKey();
  void HandleWheel();
  // The view's turn a level starts with: none in portrait, LandscapeTurn on a wide screen.
  void TurnForScreen();

  // Boosters (game_manager_boosters.cpp). Each has the HINT button's shape: a use while some
  // are left this level; with none left, the offer of a rewarded video when one is offered,
  // whose reward brings more. The play screen's buttons come here through UseBooster.
  bool UseBooster(Booster booster) override;
  // Hints: the hand points at a piece that completes the selection, or at a piece of the
  // picture with the most copies a tap can reach now. The HINT button: a hint if one is left
  // (true); while the hand still points, nothing more is spent; with none left, the offer of
  // a rewarded video when one is offered (its reward gives HintsPerVideo more).
  bool UseHint();
  CubeObject* FindHintTarget() const;
  // A screen point (pixels, origin bottom-left) where a tap reaches this piece now: the ray
  // hits it first and no button or panel covers the point. False when there is none.
  // worldSynced: the physics world was synced since anything moved (Physics::SyncTransforms),
  // so that many such questions in a row need not sync it each time.
  bool ReachablePoint(const CubeObject& cube, glm::vec2& point, bool worldSynced = false) const;
  // The pieces a tap acts on now, each with a point where a tap reaches it, its centre and its
  // radius on screen (pixels): every unselected piece in reach (the tutorial: only its target);
  // none while the level is not being played. In the order of allCubes.
  struct TappablePiece {
    CubeObject* cube = nullptr;
    glm::vec2 point{0.0f};
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
  };
  void TappablePieces(std::vector<TappablePiece>& out) const;
  // An earned rewarded video: more uses of the booster that asked for it, otherwise time.
  void GrantReward(float seconds);
  void HideHint();
  // The continue (game_manager_continue.cpp): the offer when the clock has run out with pieces
  // left (false when none is made: used already this level, the tutorial, no timer, no
  // rewarded videos), the video for it, and the loss the clock brings otherwise.
  bool OfferContinue();
  void WatchForContinue();
  void LoseOnTime();
  // Tells the play screen every counted booster's uses left.
  void UpdateHintButton();
  // The picks row follows the selection; a match pops it and bursts where the three meet.
  void UpdatePicksRow();
  void OnMatchMeet(glm::vec3 worldPoint);
  // The UI picture of an image of this level (a tile's picture or a 3D piece's icon), or null.
  engine::SpritePtr PictureSprite(int32_t imageIndex) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  friend class GameProbe;

  // The shape every counted booster shares (see UseBooster): `apply` while `left` > 0, a use
  // spent only when it applied; with none left, the rewarded video, if offered.
  bool UseCounted(Booster booster, int32_t& left, bool (GameManager::*apply)());
  int32_t* BoosterLeft(Booster booster);
  static int32_t PerVideo(Booster booster);
  bool PointHint();  // HINT's use: the hand at a piece worth tapping; false with none in reach
  bool HintShows() const;  // the hand points at a piece that can still be tapped
  // With none left: the booster's rewarded-video offer; WATCH there marks the reward for it.
  void ShowBoosterOffer(Booster booster);

  // ---- run-time state of one level
  int32_t score = 0;
  bool isTutorial = false;
  GameState gameState = GameState::None;
  bool disableTouch = false;
  std::vector<engine::Ref<CubeObject>> allCubes;
  std::vector<engine::Ref<CubeObject>> currentComboCubes;
  engine::Ref<CubeObject> targetCube;
  bool hasJustSelectCube = false;
  float gameDuration = 0.0f;
  LevelData levelData;
  int32_t levelIndex = 0;
  engine::Color bgColor{1.0f};
  float remainTime = 0.0f;
  float levelSeconds = 0.0f;  // the level's whole clock as it was dropped (seconds)
  bool isDoingZoom = false;
  bool isDoingRotate = false;
  float originalCameraY = 0.0f, minCameraY = 0.0f, maxCameraY = 0.0f;
  bool isFirstObjectTouched = false;
  bool isEnableTimer = false;
  std::deque<glm::vec3> tutorialSpawnPoints;
  bool levelLoaded = false;   // the level record was read; false leaves the scene without a level
  bool sceneStarted = false;  // the scene-start step has run
  int32_t chosenLevel = 0;    // the level --level started in this scene; 0 otherwise
  TapState tapState;          // reset when play starts
  int32_t tapCount = 0;       // pieces tapped this level, for the bot's report
  int32_t tapsHandled = 0;
  std::string dailyShare;       // the ended daily's share line
  std::string dailyRow;         // the daily's share symbols: one a match, then the end
  bool slipSinceMatch = false;  // a selection went back since the last match    // tap releases the
                                // level has looked at, hit or not

  int32_t hintsLeft = HintsPerLevel;
  engine::Ref<CubeObject> hintCube;    // the piece the hint hand points at; none when no hint shows
  Booster rewardFor = Booster::Count;  // the booster the next earned reward is for; Count: time

  std::shared_ptr<CoroutineAction> timeAction_;
  std::vector<std::shared_ptr<CoroutineAction>> endActions_;
  std::vector<engine::SpritePtr> picks_;  // reused by UpdatePicksRow
  int heldMatch_ = 0;                     // the picks row's number for the match made last
  bool cube3d_ = false;                   // the level's pieces are 3D objects
  float playedUnsaved_ = 0.0f;            // seconds of play not yet added to the store
  bool continueOffered_ = false;          // this level's one continue has been offered
  bool continueReward_ = false;           // the video being watched is the continue's
};
