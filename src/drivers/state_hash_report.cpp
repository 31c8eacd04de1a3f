/*
 * Prints a hash of the physics world and the level's state once when a level leaves
 * GameState::None, and again when its count of handled taps changes. BeginFrame decides when to
 * print and Compute does the hashing; the order in which Compute adds values is part of the
 * result.
 */
#include "drivers/state_hash_report.h"

#include <fmt/format.h>

#include "engine/core/state_hasher.h"
#include "engine/physics/physics_system.h"
#include "game/game_probe.h"

StateHashReport::StateHashReport(const engine::PhysicsSystem& physics, Config config)
    : physics_(physics), config_(config) {}

uint64_t StateHashReport::Compute(const GameProbe& level, const engine::PhysicsSystem& physics) {
  engine::StateHasher h;
  physics.HashState(h);
  const auto& cubes = level.allCubes();
  int32_t left = 0;
  for (const auto& ref : cubes)
    if (const CubeObject* c = ref.get(); c && !c->IsCompleted()) ++left;
  h.Add(left);
  for (const auto& selected : level.currentComboCubes()) {
    // Positions in the list, unlike addresses, can be compared between runs; -1 marks a selected
    // piece that is not in the list.
    int32_t at = -1;
    for (size_t i = 0; i < cubes.size(); ++i)
      if (cubes[i].get() == selected.get()) at = static_cast<int32_t>(i);
    h.Add(at);
  }
  h.Add(static_cast<int32_t>(level.gameState()));
  h.Add(level.remainTime());
  h.Add(level.gameDuration());
  return h.value();
}

void StateHashReport::BeginFrame() {
  const GameProbe level = GameProbe::Current();
  if (!level) return;
  // Another level has to finish its own drop before it prints.
  if (level_.get() != level.game()) {
    level_ = engine::Ref<GameManager>(level.game());
    dropHashed_ = false;
  }
  if (!dropHashed_) {
    if (level.gameState() == GameState::None) return;  // still dropping
    dropHashed_ = true;
  } else if (level.tapsHandled() == tapsSeen_) {
    return;
  }
  // Also taken with the first line, so taps counted during the drop cause no second one.
  tapsSeen_ = level.tapsHandled();
  std::fputs(fmt::format("state_hash {:016x}\n", Compute(level, physics_)).c_str(), config_.out);
  std::fflush(config_.out);
}
