// Once a level runs and its pile has come to rest, a frame of ours (the engine's and the game's
// work on the main thread, headless) allocates nothing: a player thinking over the next tap
// costs no heap traffic. The benchmarks show the same figure for the largest level.
#include <gtest/gtest.h>

#include "engine/physics/physics_system.h"
#include "support/allocation_count.h"
#include "support/game_fixture.h"

namespace {

using IdleFrameTest = GameFixture;

TEST_F(IdleFrameTest, AnIdleFrameOfARunningLevelAllocatesNothing) {
  SetProgress(2);  // level 3, a tile level with its clock waiting for the first tap
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  const auto* physics = engine().GetSystem<engine::PhysicsSystem>();
  ASSERT_TRUE(RunUntil([&] { return physics->stats().awakeBodies == 0; }, 20.0))
      << "the pile comes to rest";
  StepSeconds(1.0);  // whatever settling the screens do after it

  const size_t before = AllocationsOnThisThread();
  Step(120);
  EXPECT_EQ(AllocationsOnThisThread() - before, 0u) << "allocations in 120 idle frames";
}

}  // namespace
