// The desktop's frame loop: the engine's own blocking loop, on a system with threads.
#include "engine/platform/main_loop.h"

#include "engine/core/engine.h"

namespace engine {

// By value, as the header has it: the browser's backend keeps both for the frames to come.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
int RunMainLoop(Engine& engine, std::function<int()> finish, std::function<void()>) {
  engine.Run();
  return finish ? finish() : 0;
}

bool HostPacesFrames() { return false; }
bool ThreadsAvailable() { return true; }
bool WindowTakesIcon() { return true; }
void PassBackToHost() {}

}  // namespace engine
