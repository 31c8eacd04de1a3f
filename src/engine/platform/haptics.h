#pragma once
// The haptics layer: a short "peek" tick (10 ms) on a device that can rumble (a phone's
// vibrator, a gamepad), through SDL's haptic API; nothing where there is none (a desktop, a
// headless run).
//
// In the browser a tick is the page's vibration API (navigator.vibrate), where it has one.
//
// Depends on SDL2 (desktop) or the page (browser) only; backends desktop/haptics.cpp and
// web/haptics.cpp. Main thread only. Init is called once when the game scene starts; a tick
// asked for before Init, or with no device, does nothing but count. Must not read the game's
// vibration setting: the caller decides whether to vibrate.

#include <cstdint>
#include <string>

namespace engine {

class Haptics {
 public:
  Haptics() = delete;

  static constexpr int PeekMilliseconds = 10;  // length of one tick
  static constexpr float PeekStrength = 0.5f;  // rumble strength 0..1

  // Opens the first haptic device that can rumble. Later calls do nothing. Headless runs open
  // no device.
  static void Init();
  // Whether the run is headless (Application::SetHeadless passes it on); headless until told.
  static void SetHeadless(bool headless) { headless_ = headless; }
  static bool headless() { return headless_; }
  // Closes the device (at exit); Init may open one again.
  static void Shutdown();
  static bool isInitialized();
  static bool hasDevice();
  static const std::string& deviceName();

  // One short tick.
  static void Peek();
  // Ticks asked for since the process started, whether or not a device made them (tests).
  static uint64_t tickCount();

 private:
  static inline bool headless_ = true;
};

}  // namespace engine
