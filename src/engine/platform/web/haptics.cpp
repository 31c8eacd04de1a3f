// The haptics layer in the browser: a tick is the page's vibration API (navigator.vibrate),
// where the browser has one (phones' Chrome and Firefox; not Safari, not desktops). The same
// contract as the SDL backend (desktop/haptics.cpp): ticks count whether or not a
// device makes them.
#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/platform/haptics.h"

namespace engine {
namespace {

struct HapticState {
  bool initialized = false;
  bool device = false;
  std::string name;
  uint64_t ticks = 0;
};

HapticState& State() {
  static HapticState s;
  return s;
}

// clang-format off
EM_JS(int, tripile_can_vibrate, (), {
  return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0;
});
// clang-format on

// Only once the page has had a gesture: before that Chromium refuses the call with a console
// error (the bot's taps are no gestures).
// clang-format off
EM_JS(void, tripile_vibrate, (int ms), {
  var activation = navigator.userActivation;
  if (activation && !activation.hasBeenActive) return;
  try {
    navigator.vibrate(ms);
  } catch (e) {
  }
});
// clang-format on

}  // namespace

void Haptics::Init() {
  HapticState& s = State();
  if (s.initialized) return;
  s.initialized = true;
  if (headless()) {
    Log::Info("Haptics: none in a headless run");
    return;
  }
  s.device = tripile_can_vibrate() != 0;
  if (s.device) {
    s.name = "the browser's vibration API";
    Log::Info("Haptics: \"{}\"", s.name);
  } else {
    Log::Info("Haptics: this browser cannot vibrate; vibration ticks do nothing");
  }
}

void Haptics::Shutdown() {
  HapticState& s = State();
  s.device = false;
  s.initialized = false;
  s.name.clear();
}

bool Haptics::isInitialized() { return State().initialized; }
bool Haptics::hasDevice() { return State().device; }
const std::string& Haptics::deviceName() { return State().name; }
uint64_t Haptics::tickCount() { return State().ticks; }

void Haptics::Peek() {
  HapticState& s = State();
  ++s.ticks;
  if (s.device) tripile_vibrate(PeekMilliseconds);
}

}  // namespace engine
