#pragma once
// The audio device: SDL2_mixer on one output, and the mixer channels that audio sources play on.
//
// Which driver: headless runs use SDL's "dummy" driver unless SDL_AUDIODRIVER names another
// (the "disk" driver writes the mix to SDL_DISKAUDIOFILE, which end-to-end tests listen to).
// When no device opens (no sound card, a driver that does not exist), the device falls back to
// the dummy driver with one information line: the game never fails to start for lack of sound.
// The mix is always 44100 Hz, signed 16-bit, stereo; SDL converts for the hardware, so a clip's
// samples and the disk driver's file have one known format.
//
// Depends on SDL2, SDL2_mixer and the platform's word on sound output (engine/platform/
// audio_device.h) only. Main thread only. Keeps no per-frame state beyond the
// background pause; must not know audio sources, clips or the game.
//
// The device is a process resource: the AudioSystem opens it for the engine it is added to and
// closes it when destroyed (after every object, so after every source and clip). Loading a clip
// with no AudioSystem (scene tests) opens it on demand.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class Engine;

class AudioSystem : public EngineSystem {
 public:
  static constexpr int Frequency = 44100;   // samples per second
  static constexpr int Channels = 2;        // stereo
  static constexpr int ChunkFrames = 1024;  // mixer buffer, frames (about 23 ms)

  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  const char* SystemName() const override { return "audio"; }

  // Follows the application into the background and back: channels that were sounding are
  // paused, and exactly those are resumed, so the mix stands still with the game clock.
  void BeginFrame() override;

  // Opens the device if it is not open. False only when not even the dummy driver opens.
  static bool Open();
  static void Close();
  static bool isOpen();
  // The SDL driver in use ("alsa", "pulseaudio", "dummy", "disk"); empty while closed.
  static const std::string& driverName();
  // Bytes of one sample frame in the mix (all channels).
  static int FrameBytes();

  // A mixer channel for one audio source, or -1 while the device is closed. Channels are
  // reused after release; the mixer grows to hold them and never shrinks.
  static int AcquireChannel();
  static void ReleaseChannel(int channel, uint32_t generation);
  // Changes every time the device opens, so a channel taken from an earlier opening is never
  // released into the new one.
  static uint32_t generation();

  // The mixer's one music stream, for streamed clips: the source that last started one owns it
  // until it releases it; the others leave it alone.
  static void ClaimStream(const void* source);
  static bool OwnsStream(const void* source);
  static void ReleaseStream(const void* source);

 private:
  Engine& engine_;
  bool paused_ = false;
  std::vector<int> pausedChannels_;
  bool pausedStream_ = false;
};

}  // namespace engine
