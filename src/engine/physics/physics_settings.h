#pragma once
// Tunables of the physics world, with units and the values chosen for a pile of up to 180 small
// pieces (thin tiles 1.0 x 0.12 x 1.0 scaled 1.2-1.5, and small convex objects) that must settle
// without jitter, never pass through the floor, and sleep. bench/physics_bench.cpp
// (BM_PileTuning) measures each choice against its neighbours; change values there first.
// Rules only some games want are off by default (the hold for big piles: the game sets its own,
// game/pile_tuning.h). Plain data: no Bullet types, no behaviour.
//
// What the measurements showed (180 pieces dropped one a frame, several seeds): a pile touching
// everywhere is one Bullet island, and an island sleeps only when all its bodies have been slow
// at once, so the sleep thresholds and time decide how soon the pile costs nothing: Bullet's
// defaults (0.8 units/s, 1 rad/s, 2 s, no damping) and strict ones (0.3, 0.5, 1 s) kept some
// piles awake beyond 12 s, these 4-6.5 s after the last piece. Iterations,
// damping, friction, margins and hull points moved the settle time by less than the spread
// between seeds (about 2 s); none of the variants lost a piece through the floor.

#include <glm/vec3.hpp>

namespace engine {

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // units per second squared

  // Sequential-impulse solver passes per step (Bullet's default; 20 costs half as much again).
  int solverIterations = 10;

  // Share of the velocity lost per second (Bullet's 0..1 damping): a little keeps tiles from
  // rocking on an edge.
  float linearDamping = 0.05f;
  float angularDamping = 0.3f;

  float friction = 0.6f;     // Coulomb coefficient, the same on every collider (0.3-0.9 tried)
  float restitution = 0.0f;  // pieces do not bounce: a bouncing pile never settles
  // Resistance to rolling and to spinning about the contact normal (times a length, as Bullet
  // defines them): round pieces (apples, eggs, donuts) would otherwise roll about for seconds.
  // A box does not roll: a contact with a moving box (a tile) gets neither (Bullet adds the
  // spinning row only with the rolling ones, three rows a contact in all). On a pile of tiles
  // they cost a fifth of the step, and the floor's contacts kept them after box bodies had
  // lost theirs, since Bullet adds them when either side has some. Of the points of one
  // contact, only the deepest carries them (see warm_convex_contact.cpp).
  float rollingFriction = 0.02f;
  float spinningFriction = 0.02f;

  // Bullet's "additional damping": a body slower than the (squared) speeds loses all but
  // `settleFactor` of its velocity each step. Off: in single runs it left piles creeping longer,
  // and over several seeds it made no clear difference.
  bool settleDamping = false;
  float settleLinearSq = 0.01f;   // (units per second)^2
  float settleAngularSq = 0.01f;  // (radians per second)^2
  float settleFactor = 0.005f;

  // A body below both speeds for `sleepSeconds` (with its whole island) goes to sleep and costs
  // almost nothing until something touches it. Bullet's defaults are 0.8, 1.0 and 2 s.
  float linearSleepThreshold = 0.5f;   // units per second
  float angularSleepThreshold = 0.8f;  // radians per second
  float sleepSeconds = 0.5f;           // seconds (a Bullet global: one value per process)

  // Bullet puts a pile to sleep only as a whole (one island), so while the player picks pieces
  // from it every body of it is solved each step, though most of them rest. A body whose every
  // point has moved slower than `holdSpeed` for `holdSeconds`, with nothing touching it moving
  // faster, is held as fixed ground: asleep on its own while the rest of its pile moves. It is
  // let go, still at rest, when a body touching it moves faster than `wakeSpeed`, when a body
  // near it goes or is moved by the game, and when the game moves it. 0 seconds: never held.
  float holdSeconds = 0.3f;  // seconds
  float holdSpeed = 0.1f;    // units per second
  float wakeSpeed = 0.2f;    // units per second

  // A second, looser hold for bodies buried in a big pile: in a pile of `bigPile` bodies or more
  // (those joined to the ground through touching bodies, none of them faster than
  // `buriedWakeSpeed`), a body more than `buriedDepth` below the pile's highest body is held
  // after `buriedHoldSeconds` slower than `buriedHoldSpeed` with nothing touching it faster, and
  // let go when a body touching it passes `buriedWakeSpeed`. Off (bigPile 0) unless a game that
  // makes big piles sets it; PhysicsSystem::SetBigPileRule sets it on a running system.
  int bigPile = 0;                 // bodies; 0: never
  float buriedDepth = 0.0f;        // units below the pile's highest body
  float buriedHoldSeconds = 0.0f;  // seconds
  float buriedHoldSpeed = 0.0f;    // units per second
  float buriedWakeSpeed = 0.0f;    // units per second

  // Continuous collision for bodies that move more than their thinnest extent in a step,
  // so a thin tile falling flat never passes through the floor or another tile.
  bool continuousCollision = true;

  // Collision margins (units). Bullet rounds boxes by their margin inside the box (clamped to
  // half the thinnest half-extent, which gives tiles their rounded edges); convex hulls grow
  // outwards by it, so theirs is kept small to keep pieces from hovering.
  float boxMargin = 0.04f;
  float hullMargin = 0.01f;

  // Convex hulls are simplified to at most this many points (the game's models have 170-1100
  // vertices): 12-24 points cost and settle alike; all of them cost 2-4x as much a step.
  int maxHullPoints = 16;
};

}  // namespace engine
