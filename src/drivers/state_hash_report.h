#pragma once
// The --state-hash report: one line `state_hash <16 hex digits>` on standard output (the
// console in the browser) when a level's drop has ended and play starts, and after every tap
// the level has looked at. The hash (FNV-1a over raw bytes, engine/core/state_hasher.h) covers
// every rigid body's pose and velocities in the world's order, then the level's state: pieces
// left, the selection (positions in the level's piece list), the clock and the time played.
// Two runs print the same lines only when their worlds agree to the last bit.
//
// It reads and never changes anything: it is registered before the bot, the events report and
// the replay driver, so that its lines see each frame's world before any of them looks at it.

#include <cstdint>
#include <cstdio>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {
class PhysicsSystem;
}
class GameManager;
class GameProbe;

class StateHashReport : public engine::EngineSystem {
 public:
  struct Config {
    FILE* out = stdout;
  };
  StateHashReport(const engine::PhysicsSystem& physics, Config config);
  const char* SystemName() const override { return "state-hash"; }
  void BeginFrame() override;

  static uint64_t Compute(const GameProbe& level, const engine::PhysicsSystem& physics);

 private:
  const engine::PhysicsSystem& physics_;
  Config config_;
  engine::Ref<GameManager> level_;  // the level whose lines are being printed
  bool dropHashed_ = false;
  int32_t tapsSeen_ = 0;
};
