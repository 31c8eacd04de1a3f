#pragma once
// Tunables of the physics world, with units and the values chosen for a pile of up to 180 small
// pieces (thin tiles about 1.5 x 0.18 x 1.5 units and small convex objects) that must settle
// fast, stay still and sleep. bench/physics_bench.cpp measures them; change them there first.
// Plain data: no Bullet types, no behaviour.

#include <glm/vec3.hpp>

namespace engine {

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // units per second squared

  // Sequential-impulse solver passes per step. Bullet's default is 10.
  int solverIterations = 10;

  // Share of the velocity lost per second (Bullet's 0..1 damping). Angular damping stops thin
  // tiles from rocking on an edge for seconds before they lie flat.
  float linearDamping = 0.05f;
  float angularDamping = 0.3f;

  float friction = 0.6f;     // Coulomb coefficient, the same on every collider
  float restitution = 0.0f;  // 0: pieces do not bounce, so the pile settles at once

  // A body below both speeds for `sleepSeconds` goes to sleep and costs almost nothing until
  // something touches it. Bullet's defaults are 0.8 units/s, 1.0 rad/s and 2 s.
  float linearSleepThreshold = 0.3f;   // units per second
  float angularSleepThreshold = 0.5f;  // radians per second
  float sleepSeconds = 1.0f;           // seconds (a Bullet global: one value per process)

  // Continuous collision for bodies that move more than half their thinnest extent in a step,
  // so a tile falling edge-on never passes through the floor or another tile.
  bool continuousCollision = true;

  // Collision margins (units). Bullet rounds boxes by their margin inside the box; convex hulls
  // grow outwards by it, so theirs is kept small to keep pieces from hovering.
  float boxMargin = 0.04f;
  float hullMargin = 0.01f;

  // Convex hulls are simplified to at most this many points: the cost of a contact grows with
  // the point count and the pile cannot tell 24 points from 200.
  int maxHullPoints = 24;
};

}  // namespace engine
