#pragma once
// The game's tuning of the physics world for its piles, with the reasons for its numbers. The
// engine's defaults are neutral; the game scene applies this when it is built
// (PhysicsSystem::SetBigPileRule), and the benchmarks and tests that stand for the game start
// from Settings(). Plain data: no behaviour beyond filling the settings.
//
// The big-pile hold: a pile far bigger than the levels make (they drop 180 pieces at most) is
// mostly buried bodies, out of sight, each of them solved against all its neighbours every step
// while pieces land on top: the 600-tile stress level's frame cost 4.2 times level 50's, for 3.3
// times the pieces. In a pile of `bigPile` bodies or more, a body more than `buriedDepth` below
// the pile's highest body is held on a looser rule than PhysicsSettings::holdSeconds' (see
// there). A body faster than `buriedWakeSpeed` (falling onto the pile) is not yet part of it,
// which is also what keeps a stream of pieces falling from high up from counting as a pile in
// the pile finder (PhysicsSystem::FindPile). The stress level's frame then costs 3.4 times level
// 50's and its pile sleeps sooner (docs/measurement-history.md). The same rule in level 50's pile
// holds tiles still sliding on the floor and makes the pile sleep later, hence the size.

#include "engine/physics/physics_settings.h"

class PileTuning {
 public:
  PileTuning() = delete;

  static constexpr int BigPile = 300;               // bodies
  static constexpr float BuriedDepth = 1.25f;       // units below the pile's highest body
  static constexpr float BuriedHoldSeconds = 0.2f;  // seconds
  static constexpr float BuriedHoldSpeed = 1.0f;    // units per second
  static constexpr float BuriedWakeSpeed = 2.0f;    // units per second

  // The engine's defaults with the game's tuning.
  static engine::PhysicsSettings Settings() {
    engine::PhysicsSettings s;
    s.bigPile = BigPile;
    s.buriedDepth = BuriedDepth;
    s.buriedHoldSeconds = BuriedHoldSeconds;
    s.buriedHoldSpeed = BuriedHoldSpeed;
    s.buriedWakeSpeed = BuriedWakeSpeed;
    return s;
  }
};
