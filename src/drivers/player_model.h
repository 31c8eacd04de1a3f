#pragma once
// A model of a person looking for pieces, for the autoplay bot's `human` mode: how long one tap
// takes given what the player must scan, and now and then a wrong tap. Each simulated player
// draws their own speed and carefulness from the seed, so a number of seeds is a spread of
// players. The form and the constants come from published visual-search and reaction-time
// findings; docs/difficulty.md names them and says what each constant stands for.
//
// Pure arithmetic on what the bot saw; depends on nothing in the game.

#include <cstdint>
#include <random>

// What the player faces at one tap.
struct SearchScene {
  int inView = 0;        // unmatched, unselected pieces a tap can reach now
  int pictures = 0;      // distinct pictures among them
  int copies = -1;       // reachable copies of the picture being collected; -1: none wanted yet
  float hidden = 0.0f;   // mean share of those pieces hidden under others, 0-1
  bool objects = false;  // 3D pieces (seen from any side) rather than flat tiles
  float reach = 4.0f;    // tap distance from the last tap in piece widths (Fitts' D/W)
};

class PlayerModel {
 public:
  // Visual search: seconds per piece inspected for complex pictures, a target present.
  static constexpr double SecondsPerItem = 0.040;
  // Perception and decision before any search (seconds).
  static constexpr double BaseSeconds = 0.30;
  // Fitts' law for a touch: a + b·log2(D/W + 1) (seconds, seconds per bit).
  static constexpr double FittsA = 0.10, FittsB = 0.15;
  // Distractor variety: the per-item cost at one picture in view, rising with log2 of the
  // number of distinct pictures to 1 at ReferencePictures.
  static constexpr double UniformShare = 0.6, ReferencePictures = 20.0;
  // A piece wholly hidden but for a corner takes (1 + OcclusionCost) times as long to recognise.
  static constexpr double OcclusionCost = 1.0;
  // 3D pieces turned any way: recognition is slower than for a flat, upright picture.
  static constexpr double ObjectCost = 1.25;
  // A fresh start: a glance over a few pieces for a picture worth taking.
  static constexpr int GlanceItems = 4;
  // Trial-to-trial spread: an ex-Gaussian time (log-normal body, exponential tail).
  static constexpr double TapSigma = 0.20, TailSeconds = 0.10;
  // Player-to-player spread of speed (log-normal sigma) and of the wrong-tap rate.
  static constexpr double SpeedSigma = 0.25, CareSigma = 0.5;
  // Wrong taps: a base rate, rising with the pieces in view.
  static constexpr double ErrorBase = 0.01, ErrorPerItem = 0.0002, ErrorMax = 0.10;

  explicit PlayerModel(uint64_t seed);

  // Expected seconds for the next tap, before the trial-to-trial spread (the mean of it).
  double ExpectedTapSeconds(const SearchScene& scene) const;
  // Seconds for the next tap, this player and this trial.
  double TapSeconds(const SearchScene& scene);
  // Seconds of an exhaustive look that finds no wanted piece in view (then the view is turned).
  double ScanSeconds(const SearchScene& scene);
  // True when this tap goes to a look-alike of another picture instead.
  bool WrongTap(const SearchScene& scene);

  double speed() const { return speed_; }  // this player's time factor (1: the median player)
  double care() const { return care_; }    // this player's wrong-tap factor

 private:
  double ItemSeconds(const SearchScene& scene) const;
  double Spread(double seconds);

  std::mt19937_64 rng_;
  double speed_ = 1.0;
  double care_ = 1.0;
};
