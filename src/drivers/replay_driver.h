#pragma once
// Plays an input script (--replay) through the same injected pointer path as the bot and as
// real touches. Each action runs at the start of its frame.

#include <vector>
#include "drivers/input_script.h"

#include "engine/core/engine_system.h"
#include "engine/core/input.h"

namespace engine {
class Engine;
class SdlPlatform;
}  // namespace engine

class ReplayDriver : public engine::EngineSystem {
 public:
  ReplayDriver(engine::Engine& engine, engine::SdlPlatform* platform, InputScript script);
  const char* SystemName() const override { return "replay"; }
  void BeginFrame() override;
  bool failed() const { return failed_; }

 private:
  glm::vec2 ToEngine(double x, double y) const;  // top-left script pixels → engine pixels

  engine::Engine& engine_;
  engine::SdlPlatform* platform_;
  InputScript script_;
  size_t next_ = 0;
  struct Pending {
    uint64_t frame;
    engine::PointerEvent event;
  };
  std::vector<Pending> pending_;  // the later steps of drags
  bool failed_ = false;
};
