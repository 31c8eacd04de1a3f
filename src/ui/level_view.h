#pragma once
// What the screens know of the level being played (LevelView, read-only) and what their buttons
// ask of it (LevelControls). The level controller implements both; the scene builder hands each
// screen its references, which read as null on a canvas built without a level (the buttons then
// do nothing) and once the level is gone. A screen reads the view when it opens; whatever
// changes later the level tells it through the screen's own operations (PlayPanel::UpdateTime,
// UpdateBoosterCount, EndPanel::Show, ...).
//
// Depends on nothing. Must not grow into the level's state: a screen that needs more is told.

#include <cstdint>
#include <string>

// The play screen's counted boosters: a button with the uses left on a badge, and the offer of a
// rewarded video once they run out (PlayPanel, BoosterButton). +TIME has the same button without
// a count: it always offers the video.
enum class Booster : int32_t { Hint, Count };

class LevelView {
 public:
  virtual bool IsRandomMode() const = 0;
  virtual bool IsTutorial() const = 0;
  virtual bool IsGamePlaying() const = 0;
  virtual bool IsMaxLevel() const = 0;
  virtual int32_t GetTargetLevel() const = 0;   // the level normal play goes to next
  virtual int32_t GetCurrentLevel() const = 0;  // the level being played
  virtual int32_t GetScore() const = 0;
  virtual int32_t GetStars(bool won) const = 0;  // 0-3 for the level as it ended
  virtual bool IsDaily() const { return false; }
  // The daily's line to share, once it has ended ("Tripile daily 2027-01-04 ★★☆ 0:41 left"
  // and a row of symbols); empty for any other level.
  virtual std::string DailyShareLine() const { return {}; }

 protected:
  ~LevelView() = default;  // never deleted through the view
};

class LevelControls {
 public:
  virtual void InitGame(bool randomMode) = 0;
  virtual void ReloadCurrentScene() = 0;
  virtual void ReloadAndShowStartPanel() = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void RotateLeft() = 0;
  virtual void RotateRight() = 0;
  virtual void ResetTransform() = 0;
  // A booster's button: true when it did something (a use, or the video offer).
  virtual bool UseBooster(Booster booster) = 0;
  // The timer setting changed: the level takes it over.
  virtual void UpdateTimerStatus() = 0;
  // Plays today's daily level (UTC date).
  virtual void StartDaily() {}

 protected:
  ~LevelControls() = default;
};
