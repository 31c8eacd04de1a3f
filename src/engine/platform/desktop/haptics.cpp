// The haptics layer on the desktop (and wherever SDL drives the device): SDL's haptic API, the
// first device that can rumble.
#include "engine/platform/haptics.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Process-wide state behind the static Haptics calls. A non-null device has already passed
// SDL_HapticRumbleInit, so Peek can play on it directly.
struct HapticState {
  // Set even when Init finds nothing or runs headless, so a failed search is not repeated until
  // Shutdown.
  bool initialized = false;
  // True only after SDL_InitSubSystem succeeded, so that Shutdown makes exactly one matching quit
  // call.
  bool subsystem = false;
  SDL_Haptic* device = nullptr;
  std::string name;
  uint64_t ticks = 0;
  bool failureLogged = false;  // a device that stops rumbling is reported once, not per tap
};

HapticState& State() {
  static HapticState s;
  return s;
}

}  // namespace

void Haptics::Init() {
  HapticState& s = State();
  if (s.initialized) return;
  s.initialized = true;
  if (headless()) {
    Log::Info("Haptics: none in a headless run");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info("Haptics: none ({})", SDL_GetError());
    return;
  }
  s.subsystem = true;
  const int n = SDL_NumHaptics();
  for (int i = 0; i < n && !s.device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    // Rumble must be initialised on the open device before SDL_HapticRumblePlay can work; a device
    // failing either test is closed and the search goes on.
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      s.device = h;
      const char* nm = SDL_HapticName(i);
      s.name = nm ? nm : "haptic device";
    } else {
      SDL_HapticClose(h);
    }
  }
  if (s.device)
    Log::Info("Haptics: \"{}\"", s.name);
  else
    Log::Info("Haptics: no device that can rumble; vibration ticks do nothing");
}

// The device is closed before its subsystem quits. The tick count is left alone, since it covers
// the whole process.
void Haptics::Shutdown() {
  HapticState& s = State();
  if (s.device) SDL_HapticClose(s.device);
  if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  s.device = nullptr;
  s.subsystem = false;
  s.initialized = false;
  s.failureLogged = false;
  s.name.clear();
}

bool Haptics::isInitialized() { return State().initialized; }
bool Haptics::hasDevice() { return State().device != nullptr; }
const std::string& Haptics::deviceName() { return State().name; }
uint64_t Haptics::tickCount() { return State().ticks; }

void Haptics::Peek() {
  HapticState& s = State();
  // Counted before the device is looked at, so ticks without a device count too.
  ++s.ticks;
  if (s.device && SDL_HapticRumblePlay(s.device, PeekStrength, PeekMilliseconds) != 0 &&
      !s.failureLogged) {
    s.failureLogged = true;
    Log::Error("Haptic tick on \"{}\" failed: {}", s.name, SDL_GetError());
  }
}

}  // namespace engine
