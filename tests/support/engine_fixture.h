#pragma once
// Boots the real engine headless with a virtual clock for scene tests: step frames of chosen
// lengths, inject pointer events at screen points (pixels, origin bottom-left), read state.
// Each test starts as a new run of the game does: its own data folder and save store, the wall
// clock unmoved, and the ads platform and analytics sink as a fresh install has them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the engine (called by SetUp with the defaults; call again to change the screen).
  void Boot(int width = 540, int height = 960, double dt = 1.0 / 60.0);

  void Step(int frames = 1) { Step(frames, dt_); }
  void Step(int frames, double dt);
  // Runs frames of the default length until `seconds` of game time have passed.
  void StepSeconds(double seconds);

  void Press(float x, float y, int pointer = 0);
  void Move(float x, float y, int pointer = 0);
  void Release(float x, float y, int pointer = 0);
  // Press and release at one point, one frame apart.
  void Tap(float x, float y, int pointer = 0);

  engine::Engine& engine() { return *engine_; }
  const std::string& dataDir() const { return dataDir_; }

  std::unique_ptr<engine::Log::Capture> log_;

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::string dataDir_;
  double dt_ = 1.0 / 60.0;
};
