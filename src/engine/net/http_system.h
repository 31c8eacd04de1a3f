#pragma once
// Plugs the default HTTP client into the frame loop: polls it once a frame in BeginFrame, so
// answers reach their callbacks on the main thread before the frame's Updates. Registered by
// the application (src/app/game_app.cpp). Cancels what is still running when the engine goes.

#include "engine/core/engine_system.h"

namespace engine {

class HttpSystem : public EngineSystem {
 public:
  ~HttpSystem() override;
  const char* SystemName() const override { return "HttpSystem"; }
  void BeginFrame() override;
};

}  // namespace engine
